// Java strings through UTF-16.
#include "host/jni/JavaStrings.h"

#include <engine/Unicode.h>

namespace host {

jstring newJavaString(JNIEnv* env, std::string_view text) {
    const std::u16string units = engine::utf16FromUtf8(text);
    static_assert(sizeof(jchar) == sizeof(char16_t));
    // The length is passed along, so a NUL inside the text does not end the string.
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

std::optional<std::string> javaStringText(JNIEnv* env, jstring s) {
    const jsize length = env->GetStringLength(s);
    // These characters are not promised to end in a NUL, hence the separate length.
    const jchar* chars = env->GetStringChars(s, nullptr);
    if (!chars) return std::nullopt;
    std::string text =
        engine::utf8FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(chars), size_t(length)));
    // Released only after the conversion has copied them; `chars` is invalid from here on.
    env->ReleaseStringChars(s, chars);
    return text;
}

} // namespace host
