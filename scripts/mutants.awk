# Reads "FILE<TAB>LINE" records, one source line each, and prints
# "FILE<TAB>LINE<TAB>OPERATOR<TAB>MUTATED TEXT" for every fault it can plant
# in that line, one fault per record.  Used by scripts/mutate.sh.
#
# The operators look at a masked copy of the line, where comments and the
# insides of string and character literals are blanked, so that no fault is
# planted in text a compiler does not read; the change is made at the same
# columns in the real line.

function blank(n,    s) {
    s = ""
    while (n-- > 0)
        s = s " "
    return s
}

function mask(line,    out, i, n, c, quote) {
    out = ""
    n = length(line)
    quote = ""
    for (i = 1; i <= n; i++) {
        c = substr(line, i, 1)
        if (quote != "") {
            if (c == "\\") {
                out = out "  "
                i++
            } else if (c == quote) {
                out = out c
                quote = ""
            } else {
                out = out " "
            }
        } else if (c == "/" && substr(line, i + 1, 1) == "/") {
            return out blank(n - i + 1)
        } else if (c == "/" && substr(line, i + 1, 1) == "*") {
            return out blank(n - i + 1)
        } else {
            # A quote between digits is a digit separator, not a literal.
            if (c == "\"" || (c == "'" && substr(line, i - 1, 1) !~ /[0-9A-Fa-f]/))
                quote = c
            out = out c
        }
    }
    return out
}

function indent() {
    return substr(line, 1, match(line, /[^ \t]/) - 1)
}

function emit(op, text) {
    if (text != line)
        print file "\t" number "\t" op "\t" text
}

# Replaces the LEN columns at FROM of the line with WITH.
function splice(from, len, with) {
    return substr(line, 1, from - 1) with substr(line, from + len)
}

# The column of the parenthesis closing the one at OPEN in the masked
# line, or 0 when it closes on another line.
function closing(open,    depth, i, c, n) {
    depth = 0
    n = length(masked)
    for (i = open; i <= n; i++) {
        c = substr(masked, i, 1)
        if (c == "(")
            depth++
        else if (c == ")" && --depth == 0)
            return i
    }
    return 0
}

function count(s, c,    n, i) {
    n = 0
    for (i = 1; i <= length(s); i++)
        if (substr(s, i, 1) == c)
            n++
    return n
}

# A comparison reversed, and made strict or loose.  Only with a space on
# both sides, as the sources write them: template brackets, shifts and ->
# are left alone.
function comparisons(    rest, at, op, from) {
    rest = masked
    at = 0
    while (match(rest, / (<=|>=|==|!=|<|>) /)) {
        from = at + RSTART + 1
        op = substr(rest, RSTART + 1, RLENGTH - 2)
        if (op == "<")       { emit("comparison reversed", splice(from, 1, ">"));
                               emit("comparison loosened", splice(from, 1, "<=")) }
        else if (op == ">")  { emit("comparison reversed", splice(from, 1, "<"));
                               emit("comparison loosened", splice(from, 1, ">=")) }
        else if (op == "<=") { emit("comparison reversed", splice(from, 2, ">="));
                               emit("comparison made strict", splice(from, 2, "<")) }
        else if (op == ">=") { emit("comparison reversed", splice(from, 2, "<="));
                               emit("comparison made strict", splice(from, 2, ">")) }
        else if (op == "==")   emit("comparison reversed", splice(from, 2, "!="))
        else if (op == "!=")   emit("comparison reversed", splice(from, 2, "=="))
        at += RSTART + RLENGTH - 2
        rest = substr(masked, at + 1)
    }
}

function logic(    rest, at, op, from) {
    rest = masked
    at = 0
    while (match(rest, / (&&|\|\|) /)) {
        from = at + RSTART + 1
        op = substr(rest, RSTART + 1, 2)
        emit("&& and || swapped", splice(from, 2, op == "&&" ? "||" : "&&"))
        at += RSTART + RLENGTH - 2
        rest = substr(masked, at + 1)
    }
}

# A decimal constant one more and one less; not a digit of a name, of a
# hexadecimal or octal literal or of a floating one.
function constants(    rest, at, from, len, digits, before, after, value) {
    rest = masked
    at = 0
    while (match(rest, /[0-9]+[uUlL]*/)) {
        from = at + RSTART
        len = RLENGTH
        digits = substr(masked, from, len)
        sub(/[uUlL]+$/, "", digits)
        before = substr(masked, from - 1, 1)
        after = substr(masked, from + len, 1)
        if (before !~ /[A-Za-z0-9_.']/ && after !~ /[A-Za-z0-9_.']/ &&
            (digits == "0" || digits !~ /^0/) && length(digits) < 10) {
            value = digits + 0
            emit("constant plus one", splice(from, length(digits), value + 1))
            if (value > 0 || before != "-")
                emit("constant minus one", splice(from, length(digits), value - 1))
        }
        at = from + len - 1
        rest = substr(masked, at + 1)
    }
}

# if (c) and while (c) become if (!(c)), when the condition ends on the line.
function conditions(    rest, at, open, shut) {
    rest = masked
    at = 0
    while (match(rest, /(^|[^A-Za-z0-9_])(if|while) \(/)) {
        open = at + RSTART + RLENGTH - 1
        shut = closing(open)
        if (shut > open + 1)
            emit("condition negated",
                 substr(line, 1, open) "!(" substr(line, open + 1, shut - open - 1) ")" substr(line, shut))
        at = open
        rest = substr(masked, at + 1)
    }
}

# The failure a call reports is ignored: !f(x) becomes (f(x), false); and
# the value of a call assigned to a variable already declared is dropped:
# v = f(x); becomes (void)f(x);.
function ignored(    rest, at, from, open, shut, name) {
    rest = masked
    at = 0
    while (match(rest, /![A-Za-z_][A-Za-z0-9_]*((::|\.|->)[A-Za-z_][A-Za-z0-9_]*)*\(/)) {
        from = at + RSTART
        open = from + RLENGTH - 1
        shut = closing(open)
        if (shut > 0)
            emit("call's result ignored",
                 substr(line, 1, from - 1) "(" substr(line, from + 1, shut - from) ", false)" substr(line, shut + 1))
        at = open
        rest = substr(masked, at + 1)
    }
    if (match(masked, /^[ \t]*[A-Za-z_][]A-Za-z0-9_.>[-]* = [A-Za-z_][A-Za-z0-9_:.>-]*\(/)) {
        shut = closing(RSTART + RLENGTH - 1)
        if (shut > 0 && substr(masked, shut + 1) ~ /^;[ \t]*$/)
            emit("call's result ignored", indent() "(void)" substr(line, index(masked, " = ") + 3))
    }
}

# A statement on a line of its own becomes an empty block.  Declarations,
# case labels and lines that go on from the line before are left alone.
function dropped(    code) {
    code = masked
    sub(/[ \t]+$/, "", code)
    if (code !~ /;$/ || code ~ /^[ \t]*(#|case |default:|for \(|using |typedef |struct |class |enum |namespace )/)
        return
    if (count(code, "(") != count(code, ")") || count(code, "{") != count(code, "}") || code ~ /^[ \t]*}/)
        return
    if (code ~ /^[ \t]*(const |constexpr |static |unsigned |signed |volatile )*[A-Za-z_][A-Za-z0-9_:<>,]*[ *&]+[A-Za-z_][A-Za-z0-9_]*( = |\[|\(|\{|;)/ &&
        code !~ /^[ \t]*(return|delete|throw|goto|co_return|else) /)
        return
    if (previous !~ /[;{}:)]$/ && previous !~ /(^|[^A-Za-z0-9_])else$/)
        return
    emit("statement dropped", indent() "{}")
}

# Reads FILE whole, once, into source[1..lines].
function load(name,    text) {
    if (name == loaded)
        return
    lines = 0
    while ((getline text < name) > 0)
        source[++lines] = text
    close(name)
    loaded = name
}

# The nearest code line above line N, its comment and trailing blanks cut.
function code_before(n,    text) {
    while (--n > 0) {
        text = mask(source[n])
        sub(/[ \t]+$/, "", text)
        if (text !~ /^[ \t]*(\*|$)/)
            return text
    }
    return ";"
}

BEGIN { FS = "\t" }

{
    file = $1
    number = $2
    load(file)
    line = source[number]
    masked = mask(line)
    if (masked ~ /^[ \t]*(#|\*|\/\*)/ || masked ~ /^[ \t]*$/)
        next
    previous = code_before(number)
    comparisons()
    logic()
    constants()
    conditions()
    ignored()
    dropped()
}
