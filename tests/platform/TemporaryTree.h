// A throw-away folder tree for file-system tests: files of any size (sparse), folders, links.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

class TemporaryTree {
public:
    TemporaryTree()
    {
        std::string name = (std::filesystem::temp_directory_path() / "zepu-tree-XXXXXX").string();
        if (mkdtemp(name.data()) == nullptr)
            ADD_FAILURE() << "mkdtemp failed";
        root_ = name + "/";
    }
    ~TemporaryTree()
    {
        // Folders made unlistable by a test must be opened again before they can go.
        std::error_code ignored;
        for (auto it = std::filesystem::recursive_directory_iterator(root_, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            if (it->is_directory(ignored) && !it->is_symlink(ignored))
                chmod(it->path().c_str(), 0755);
        }
        std::filesystem::remove_all(root_, ignored);
    }
    TemporaryTree(const TemporaryTree &) = delete;
    TemporaryTree &operator=(const TemporaryTree &) = delete;

    // The tree's top folder, ending in "/".
    const std::string &root() const { return root_; }

    // A file of `size` bytes; beyond its first byte it is a hole, so huge sizes cost nothing.
    void file(const std::string &relative, std::int64_t size) const
    {
        const int descriptor = open((root_ + relative).c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_GE(descriptor, 0) << relative;
        if (size > 0) {
            EXPECT_EQ(write(descriptor, "x", 1), 1);
        }
        EXPECT_EQ(ftruncate(descriptor, size), 0) << relative;
        close(descriptor);
    }

    void folder(const std::string &relative) const
    {
        ASSERT_EQ(mkdir((root_ + relative).c_str(), 0755), 0) << relative;
    }

    void link(const std::string &relative, const std::string &target) const
    {
        ASSERT_EQ(symlink(target.c_str(), (root_ + relative).c_str()), 0) << relative;
    }

    // The names of a folder in the order the file system lists them, "." and ".." left out.
    std::vector<std::string> listingOrder(const std::string &relative = "") const
    {
        std::vector<std::string> names;
        DIR *directory = opendir((root_ + relative).c_str());
        if (directory == nullptr) {
            ADD_FAILURE() << "cannot list " << relative;
            return names;
        }
        while (const dirent *entry = readdir(directory)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(directory);
        return names;
    }

private:
    std::string root_;
};
