#pragma once
// Exceptions of the engine: a numeric code and a message text. They are thrown
// by value; the message lives in a scratch buffer of the ring, so a catcher
// that keeps it copies it at once.

#include <cstdint>

namespace Halvo
{

class TqExcept
{
public:
    uint32_t ERRCODE;

    TqExcept(uint32_t code, const char* message) : ERRCODE(code), Message(message ? message : "") {}
    virtual ~TqExcept() = default;
    TqExcept(const TqExcept&) = default;
    TqExcept& operator=(const TqExcept&) = default;

    const char* What() const { return Message; }

protected:
    const char* Message;
};

// An exception whose message is formatted at construction; code -1.
class TqExceptText : public TqExcept
{
public:
    explicit TqExceptText(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

} // namespace Halvo
