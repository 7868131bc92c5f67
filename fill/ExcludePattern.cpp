// Globs compiled once into steps, each taking one character or a star, and matched by running
// every step at once over the text (a Thompson automaton): one pass over a path, whatever its
// stars, costs its length times the pattern's, and never more.
#include "fill/ExcludePattern.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// The "]" that closes the set opened at `at`, or npos when there is none (a plain "[").
std::size_t setEnd(std::string_view glob, std::size_t at)
{
    std::size_t end = at + 1;
    if (end < glob.size() && (glob[end] == '!' || glob[end] == '^'))
        ++end;
    if (end < glob.size() && glob[end] == ']')
        ++end; // a "]" first in the set is one of its characters
    for (; end < glob.size(); ++end) {
        if (glob[end] == '\\')
            ++end;
        else if (glob[end] == ']')
            return end;
    }
    return std::string_view::npos;
}

// The characters of the set between `at` ("[") and `end` ("]"); never "/".
std::bitset<256> setOf(std::string_view glob, std::size_t at, std::size_t end)
{
    std::size_t next = at + 1;
    const bool negated = glob[next] == '!' || glob[next] == '^';
    if (negated)
        ++next;
    const auto byte = [](char c) { return static_cast<unsigned char>(c); };
    std::bitset<256> set;
    while (next < end) {
        if (glob[next] == '\\' && next + 1 < end)
            ++next;
        const char low = glob[next];
        char high = low;
        if (next + 2 < end && glob[next + 1] == '-') {
            next += 2;
            if (glob[next] == '\\' && next + 1 < end)
                ++next;
            high = glob[next];
        }
        for (unsigned c = byte(low); c <= byte(high); ++c)
            set.set(c);
        ++next;
    }
    if (negated)
        set.flip();
    set.reset('/');
    return set;
}

} // namespace

GlobSteps::GlobSteps(std::string_view glob)
{
    for (std::size_t at = 0; at < glob.size();) {
        Step step;
        const char c = glob[at];
        if (c == '*') {
            std::size_t end = at;
            while (end < glob.size() && glob[end] == '*')
                ++end;
            step.kind = end - at > 1 ? Step::anyRun : Step::nameRun; // one star stops at a "/"
            at = end;
        } else if (c == '?') {
            step.kind = Step::oneOf;
            step.set.set();
            step.set.reset('/');
            ++at;
        } else if (const std::size_t end = c == '[' ? setEnd(glob, at) : std::string_view::npos;
                   end != std::string_view::npos) {
            step.kind = Step::oneOf;
            step.set = setOf(glob, at, end);
            at = end + 1;
        } else {
            if (c == '\\' && at + 1 < glob.size())
                ++at;
            step.kind = Step::oneOf;
            step.set.set(static_cast<unsigned char>(glob[at]));
            ++at;
        }
        steps_.push_back(step);
    }
}

bool GlobSteps::matches(std::string_view text, bool atEachFolder) const
{
    const std::size_t count = steps_.size();
    std::string now(count + 1, '\0'); // by step: whether the steps before it can take the text so far
    std::string next(count + 1, '\0');
    // A star may match nothing: the step after it is reached with it.
    const auto close = [&](std::string &states) {
        for (std::size_t at = 0; at < count; ++at)
            if (states[at] && steps_[at].kind != Step::oneOf)
                states[at + 1] = 1;
    };
    now[0] = 1;
    close(now);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        std::fill(next.begin(), next.end(), '\0');
        bool any = false;
        for (std::size_t at = 0; at < count; ++at) {
            if (!now[at])
                continue;
            const Step &step = steps_[at];
            if (step.kind == Step::oneOf) {
                if (step.set.test(byte))
                    next[at + 1] = any = 1;
            } else if (step.kind == Step::anyRun || c != '/') {
                next[at] = any = 1;
            }
        }
        if (atEachFolder && c == '/')
            next[0] = any = 1; // a match may start after any slash
        if (!any && !atEachFolder)
            return false;
        close(next);
        now.swap(next);
    }
    return now[count] != 0;
}

bool globMatches(std::string_view glob, std::string_view text)
{
    return GlobSteps(glob).matches(text, false);
}

ExcludePattern::ExcludePattern(std::string_view glob)
{
    if (glob.ends_with('/'))
        foldersOnly_ = true;
    while (glob.ends_with('/'))
        glob.remove_suffix(1);
    if (glob.starts_with('/'))
        scope_ = Scope::wholePath;
    while (glob.starts_with('/'))
        glob.remove_prefix(1);
    if (glob.empty())
        throw std::invalid_argument("a pattern that names nothing");
    if (scope_ == Scope::name &&
        (glob.find('/') != std::string_view::npos || glob.find("**") != std::string_view::npos))
        scope_ = Scope::pathEnd;
    steps_ = GlobSteps(glob);
}

bool ExcludePattern::matches(std::string_view relativePath, bool folder) const
{
    if (foldersOnly_ && !folder)
        return false;
    switch (scope_) {
    case Scope::name:
        return steps_.matches(relativePath.substr(relativePath.find_last_of('/') + 1), false);
    case Scope::wholePath:
        return steps_.matches(relativePath, false);
    case Scope::pathEnd:
        return steps_.matches(relativePath, true);
    }
    return false;
}

bool excluded(const std::vector<ExcludePattern> &patterns, std::string_view relativePath, bool folder)
{
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const ExcludePattern &pattern) { return pattern.matches(relativePath, folder); });
}
