// Our text is UTF-8. Exact conversions to and from UTF-16 (Java's text: characters outside the
// basic plane and embedded NULs cross the Java bridge as they are, which JNI's own modified UTF-8
// cannot do), and repair of text that is not UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// Each ill-formed part of `text` (a stray byte, a sequence cut short, an overlong form, a
// surrogate) becomes one U+FFFD, as the Unicode standard recommends.
std::u16string utf16FromUtf8(std::string_view text);
// A surrogate without its partner becomes U+FFFD.
std::string utf8FromUtf16(std::u16string_view text);
// `text` with each ill-formed part replaced by U+FFFD, as above; well-formed text comes back unchanged.
std::string validUtf8(std::string_view text);

} // namespace engine
