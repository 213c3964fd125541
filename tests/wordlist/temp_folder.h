// A folder of its own for one test, removed with its files afterwards, and
// a way to run code with it as the current directory.
#pragma once

#include <string>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    std::string file(const std::string &name) const { return path_ + "/" + name; }
    void write(const std::string &name, const std::string &bytes) const;

private:
    std::string path_;
};

// Makes folder the current directory until it goes out of scope.
class InFolder {
public:
    explicit InFolder(const std::string &folder);
    ~InFolder();
    InFolder(const InFolder &) = delete;
    InFolder &operator=(const InFolder &) = delete;

private:
    int previous_;
};
