// Writes go straight to the descriptor with write(2), so that its errno is the one reported.
#include "platform/CheckedOutput.h"

#include <cerrno>
#include <unistd.h>

namespace platform {

CheckedOutput::CheckedOutput(int descriptor) : descriptor_(descriptor)
{
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

bool CheckedOutput::writeAll(const char *data, std::size_t count)
{
    while (count > 0 && error_ == 0) {
        const ssize_t written = ::write(descriptor_, data, count);
        if (written > 0) {
            data += written;
            count -= static_cast<std::size_t>(written);
        } else if (written < 0 && errno != EINTR) { // a signal that stops the program only sets a flag
            error_ = errno;
        } else if (written == 0) {
            error_ = EIO;
        }
    }
    return error_ == 0;
}

bool CheckedOutput::drain()
{
    const bool written = writeAll(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return written;
}

CheckedOutput::int_type CheckedOutput::overflow(int_type c)
{
    if (!drain())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof()))
        sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
}

std::streamsize CheckedOutput::xsputn(const char *data, std::streamsize count)
{
    if (count <= epptr() - pptr())
        return std::streambuf::xsputn(data, count);
    if (!drain() || !writeAll(data, static_cast<std::size_t>(count)))
        return 0;
    return count;
}

int CheckedOutput::sync()
{
    return drain() ? 0 : -1;
}

int CheckedOutput::close()
{
    drain();
    if (descriptor_ >= 0 && ::close(descriptor_) != 0 && error_ == 0 && errno != EINTR)
        error_ = errno;
    descriptor_ = -1;
    return error_;
}

} // namespace platform
