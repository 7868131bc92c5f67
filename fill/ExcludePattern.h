// An --exclude GLOB, matched against an entry's path below the given folder in the manner of
// rsync's exclude rules.
#pragma once

#include <bitset>
#include <string_view>
#include <vector>

// A glob as steps that each take one character or a run of them.
class GlobSteps {
public:
    GlobSteps() = default;
    explicit GlobSteps(std::string_view glob);

    // Whether `text` matches as a whole, or with `atEachFolder` from its start or after any "/"
    // to its end. Takes the text's length times the steps' count at most.
    bool matches(std::string_view text, bool atEachFolder) const;

private:
    struct Step {
        enum Kind { oneOf, nameRun, anyRun } kind = oneOf; // a character of `set`, "*" or "**"
        std::bitset<256> set;
    };
    std::vector<Step> steps_;
};

class ExcludePattern {
public:
    // Throws std::invalid_argument for a pattern that names nothing ("", "/").
    explicit ExcludePattern(std::string_view glob);

    // `relativePath` is the entry's path below the given folder, its names joined by single
    // slashes; `folder` whether the entry is a folder. A pattern ending in "/" matches folders
    // only. A pattern starting with "/" matches the whole path. Any other pattern with a "/"
    // or a "**" in it matches the whole path or any end of it that starts after a "/"; a pattern
    // without either matches the entry's own name. In it "*" stands for any run of characters
    // but "/", "**" for any run at all, "?" for one character but "/", "[...]" for one of a set
    // ("[!...]" or "[^...]" for one not in it), and "\" makes the next character plain.
    bool matches(std::string_view relativePath, bool folder) const;

private:
    enum class Scope { name, pathEnd, wholePath };

    GlobSteps steps_;
    Scope scope_ = Scope::name;
    bool foldersOnly_ = false;
};

// Whether any of `patterns` excludes the entry.
bool excluded(const std::vector<ExcludePattern> &patterns, std::string_view relativePath, bool folder);

// Whether `text` matches `glob` as a whole, with the wildcards above.
bool globMatches(std::string_view glob, std::string_view text);
