/*
 * No put area is set, so each character reaches overflow. A CR is held until the next character
 * shows whether a LF follows: CR LF becomes LF, and a lone CR is passed on late.
 */
#include "cli/LineFeedBuffer.h"

namespace cotalys {

TLineFeedBuffer::~TLineFeedBuffer() {
    if (FHeldReturn) {
        FTarget->sputc('\r');
    }
    FTarget->pubsync();
}

TLineFeedBuffer::int_type TLineFeedBuffer::overflow(int_type AChar) {
    if (traits_type::eq_int_type(AChar, traits_type::eof())) {
        return traits_type::not_eof(AChar);
    }
    const char c = traits_type::to_char_type(AChar);
    // A held CR followed by something other than LF is emitted first; if that write fails, the
    // write fails.
    if (FHeldReturn && c != '\n' &&
        traits_type::eq_int_type(FTarget->sputc('\r'), traits_type::eof())) {
        return traits_type::eof();
    }
    FHeldReturn = c == '\r';
    if (FHeldReturn) {
        return AChar;
    }
    return FTarget->sputc(c);
}

int TLineFeedBuffer::sync() {
    return FTarget->pubsync();
}

}  // namespace cotalys
