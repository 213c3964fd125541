// The input is read a block at a time and its words gathered in batches
// (import_batch.h), so that memory stays the same whatever its size.  A
// signal is looked for between blocks of the input and between writes,
// and a wait for input or for the lock ends as it comes.
#include "import.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <random>

#include "import_batch.h"
#include "import_input.h"
#include "import_report.h"
#include "interrupt.h"
#include "list_files.h"
#include "wordlist.h"

static uint64_t shuffle_seed()
{
    std::random_device device;
    return ((uint64_t)device() << 32) ^ device() ^ (uint64_t)time(nullptr);
}

// Reads the input batch by batch, adding each; false when anything failed.
static bool add_input(Import *import, ImportInput *input)
{
    const ImportOptions &options = *import->options;
    Batch batch;
    batch.rules = &options.rules;
    batch.tally = &import->tally;
    word_table_reserve(&batch.words, BATCH_WORDS);
    for (;;) {
        word_table_clear(&batch.words);
        InputState state = import_input_take(input, batch_take_piece, &batch);
        if (state == InputState::failed)
            return false;
        if (word_table_size(batch.words) == 0)
            return true;
        bool full = state == InputState::more;
        if (!add_batch(import, &batch, full))
            return false;
        if (!full)
            return true;
    }
}

int run_import(const ImportOptions &options)
{
    // A folder or a device holds no list; a missing list is made.
    if (!path_will_do(DIC_FILE, true, true))
        return 2;
    if (!options.dry_run)
        interrupt_catch();
    std::unique_ptr<Import> import(new Import());
    import->options = &options;
    if (!options.keep_order)
        import->generator.seed(shuffle_seed());
    ImportInput *input = import_input_open(options.files, options.file_count, options.rules.from);
    bool done = add_input(import.get(), input);
    import_input_close(input);
    if (!finish_import(import.get(), done))
        return interrupt_signal() ? interrupt_stop() : 2;
    print_summary(options, import->tally);
    return 0;
}
