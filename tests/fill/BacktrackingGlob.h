// What --exclude's matcher is checked against: the first one, which backtracked over the
// stars and remembered the states that failed, and tried every end of a path one by one. Slow
// on deep paths, and plain.
#pragma once

#include <string_view>
#include <vector>

namespace backtracking {

class GlobMatch {
public:
    GlobMatch(std::string_view glob, std::string_view text) : glob_(glob), text_(text) {}

    bool from(std::size_t at, std::size_t textAt)
    {
        while (at < glob_.size()) {
            char wanted = glob_[at];
            if (wanted == '*')
                return star(at, textAt);
            if (textAt == text_.size())
                return false;
            const char seen = text_[textAt];
            if (wanted == '?') {
                if (seen == '/')
                    return false;
                ++at;
                ++textAt;
                continue;
            }
            if (wanted == '[') {
                if (const std::size_t end = setEnd(at); end != std::string_view::npos) {
                    if (seen == '/' || !inSet(at, end, seen))
                        return false;
                    at = end + 1;
                    ++textAt;
                    continue;
                }
            }
            if (wanted == '\\' && at + 1 < glob_.size())
                wanted = glob_[++at];
            if (seen != wanted)
                return false;
            ++at;
            ++textAt;
        }
        return textAt == text_.size();
    }

private:
    // "*" at `at`: one star stops at a "/", two or more do not.
    bool star(std::size_t at, std::size_t textAt)
    {
        std::size_t next = at;
        while (next < glob_.size() && glob_[next] == '*')
            ++next;
        const bool crossesFolders = next - at > 1;
        const std::size_t state = at * (text_.size() + 1) + textAt;
        if (failed_.empty())
            failed_.resize((glob_.size() + 1) * (text_.size() + 1));
        if (failed_[state])
            return false;
        for (std::size_t end = textAt;; ++end) {
            if (from(next, end))
                return true;
            if (end == text_.size() || (!crossesFolders && text_[end] == '/'))
                break;
        }
        failed_[state] = true;
        return false;
    }

    // The "]" that closes the set opened at `at`, or npos when there is none (a plain "[").
    std::size_t setEnd(std::size_t at) const
    {
        std::size_t end = at + 1;
        if (end < glob_.size() && (glob_[end] == '!' || glob_[end] == '^'))
            ++end;
        if (end < glob_.size() && glob_[end] == ']')
            ++end; // a "]" first in the set is one of its characters
        for (; end < glob_.size(); ++end) {
            if (glob_[end] == '\\')
                ++end;
            else if (glob_[end] == ']')
                return end;
        }
        return std::string_view::npos;
    }

    bool inSet(std::size_t at, std::size_t end, char seen) const
    {
        std::size_t next = at + 1;
        const bool negated = glob_[next] == '!' || glob_[next] == '^';
        if (negated)
            ++next;
        const auto byte = [](char c) { return static_cast<unsigned char>(c); };
        bool found = false;
        while (next < end) {
            if (glob_[next] == '\\' && next + 1 < end)
                ++next;
            const char low = glob_[next];
            char high = low;
            if (next + 2 < end && glob_[next + 1] == '-') {
                next += 2;
                if (glob_[next] == '\\' && next + 1 < end)
                    ++next;
                high = glob_[next];
            }
            found = found || (byte(low) <= byte(seen) && byte(seen) <= byte(high));
            ++next;
        }
        return found != negated;
    }

    std::string_view glob_;
    std::string_view text_;
    std::vector<bool> failed_; // by glob position and text position, once a star is met
};

inline bool globMatches(std::string_view glob, std::string_view text)
{
    return GlobMatch(glob, text).from(0, 0);
}

// The whole path, or with `atEachFolder` any end of it that starts after a "/".
inline bool pathMatches(std::string_view glob, std::string_view path, bool atEachFolder)
{
    if (!atEachFolder)
        return globMatches(glob, path);
    for (std::size_t start = 0; start != std::string_view::npos;) {
        if (globMatches(glob, path.substr(start)))
            return true;
        const std::size_t slash = path.find('/', start);
        start = slash == std::string_view::npos ? slash : slash + 1;
    }
    return false;
}

} // namespace backtracking
