// Output to a file descriptor that remembers its first failure, so that a program can say so
// and end with a non-zero status instead of reporting success over output that was lost.
#pragma once

#include <array>
#include <streambuf>

namespace platform {

class CheckedOutput : public std::streambuf {
public:
    explicit CheckedOutput(int descriptor);
    CheckedOutput(const CheckedOutput &) = delete;
    CheckedOutput &operator=(const CheckedOutput &) = delete;

    // Writes what is buffered and closes the descriptor: the errno of the first failed write
    // or of the close, or 0. Nothing is written after a failure.
    int close();

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char *data, std::streamsize count) override;
    int sync() override;

private:
    bool writeAll(const char *data, std::size_t count);
    bool drain();

    int descriptor_;
    int error_ = 0;
    std::array<char, 65536> buffer_{};
};

} // namespace platform
