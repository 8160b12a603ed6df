// JniHost: the host call pattern over real JNI.
#include "host/jni/JniHost.h"

#include "host/Signature.h"
#include "host/jni/JavaStrings.h"

#include <engine/Log.h>

#include <algorithm>

namespace host {

namespace {

// Local references made for one call, deleted when it ends whatever the path.
class LocalRefs {
public:
    // A JNIEnv and its local references belong to one thread, so this object must be used and
    // destroyed on the thread that made it.
    explicit LocalRefs(JNIEnv* env) : env_(env) {}
    // A thread attached from native code has no Java frame to return to, so undeleted references
    // would pile up until it detaches. DeleteLocalRef is allowed even while an exception is
    // pending.
    ~LocalRefs() {
        for (jobject ref : refs_)
            env_->DeleteLocalRef(ref);
    }
    // A copy would delete the same references a second time.
    LocalRefs(const LocalRefs&) = delete;
    LocalRefs& operator=(const LocalRefs&) = delete;
    // Hands `ref` back unchanged so that it can wrap the call that makes it; null passes through
    // and is not recorded.
    template <class T> T keep(T ref) {
        if (ref) refs_.push_back(ref);
        return ref;
    }

private:
    JNIEnv* env_;
    std::vector<jobject> refs_;
};

void logMissing(const MethodKey& method, const char* what) {
    engine::log("host: %s %s.%s%s", what, method.classPath.c_str(), method.name.c_str(),
                method.signature.c_str());
}

} // namespace

// Few JNI functions may be called while an exception is pending, so this runs after each step that
// can throw.
bool clearPendingException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

JniHost::JniHost(JavaVM* vm) : vm_(vm) {}

JniHost::~JniHost() {
    if (classLoader_) {
        // Only when this thread is attached already: never attach just to say goodbye.
        JNIEnv* e = nullptr;
        if (vm_->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6) == JNI_OK)
            e->DeleteGlobalRef(classLoader_);
    }
}

// Asked for anew on each call, because a JNIEnv is valid on its own thread only. A thread attached
// here is still attached when this returns.
JNIEnv* JniHost::env() {
    JNIEnv* e = nullptr;
    const jint state = vm_->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
    if (state == JNI_OK) return e;
    if (state == JNI_EDETACHED && vm_->AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr) == JNI_OK)
        return e;
    engine::log("host: cannot attach this thread to the Java VM");
    return nullptr;
}

void JniHost::setClassLoader(jobject loader) {
    JNIEnv* e = env();
    if (!e) return;
    if (classLoader_) e->DeleteGlobalRef(classLoader_);
    // Both fields are reset before anything can fail, so a null `loader` or an early return leaves
    // findClass using FindClass.
    classLoader_ = nullptr;
    loadClass_ = nullptr;
    if (!loader) return;
    jclass loaderClass = e->FindClass("java/lang/ClassLoader");
    if (!loaderClass) {
        clearPendingException(e);
        return;
    }
    loadClass_ = e->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    // The method ID does not depend on this local reference; it stays valid while the class is
    // loaded.
    e->DeleteLocalRef(loaderClass);
    if (!loadClass_) {
        clearPendingException(e);
        return;
    }
    // Set last, so that a non-null `classLoader_` implies a usable `loadClass_`, as findClass
    // assumes.
    classLoader_ = e->NewGlobalRef(loader);
}

jclass JniHost::findClass(JNIEnv* e, const std::string& classPath) {
    if (!classLoader_) {
        jclass found = e->FindClass(classPath.c_str());
        if (clearPendingException(e)) return nullptr;
        return found;
    }
    // ClassLoader.loadClass wants dots between the package parts.
    std::string dotted = classPath;
    std::replace(dotted.begin(), dotted.end(), '/', '.');
    jstring name = newJavaString(e, dotted);
    const bool threw = clearPendingException(e);
    if (!name || threw) {
        if (name) e->DeleteLocalRef(name);
        clearPendingException(e);
        return nullptr;
    }
    jobject found = e->CallObjectMethod(classLoader_, loadClass_, name);
    e->DeleteLocalRef(name);
    // loadClass reports an unknown class by throwing, which becomes a plain null here.
    if (clearPendingException(e)) return nullptr;
    return static_cast<jclass>(found);
}

std::optional<HostValue> JniHost::callStatic(const MethodKey& method, const std::vector<HostValue>& args) {
    // Checked before the VM is touched: the Call...MethodA functions do not compare the arguments
    // with the signature, and a mismatch there is undefined behaviour.
    const auto signature = parseSignature(method.signature);
    if (!signature || !argumentsFit(*signature, args)) {
        logMissing(method, "no call with these arguments to");
        return std::nullopt;
    }
    JNIEnv* e = env();
    if (!e) return std::nullopt;
    // Declared ahead of the first reference, so every return below releases what was made so far.
    LocalRefs refs(e);

    jclass cls = refs.keep(findClass(e, method.classPath));
    if (!cls) {
        logMissing(method, "no class for");
        return std::nullopt;
    }
    // This lookup also initialises the class, so an exception from its static initialiser can
    // surface here too.
    jmethodID id = e->GetStaticMethodID(cls, method.name.c_str(), method.signature.c_str());
    // A missing method leaves NoSuchMethodError pending: clear it before anything else.
    const bool threw = clearPendingException(e);
    if (!id || threw) {
        logMissing(method, "no static method");
        return std::nullopt;
    }

    std::vector<jvalue> jargs(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        // parseSignature accepts no void parameter and argumentsFit has passed, so an argument
        // that is not a bool must be a string and the get() below cannot throw.
        if (const bool* b = std::get_if<bool>(&args[i])) {
            jargs[i].z = *b ? JNI_TRUE : JNI_FALSE;
        } else {
            jstring text = refs.keep(newJavaString(e, std::get<std::string>(args[i])));
            const bool textThrew = clearPendingException(e);
            if (!text || textThrew) return std::nullopt;
            jargs[i].l = text;
        }
    }
    const jvalue* argv = jargs.empty() ? nullptr : jargs.data();

    // Starts out as std::monostate, which is already the right answer for a void method.
    HostValue result;
    switch (signature->result) {
    case ValueKind::Void:
        e->CallStaticVoidMethodA(cls, id, argv);
        break;
    case ValueKind::Boolean:
        result = e->CallStaticBooleanMethodA(cls, id, argv) == JNI_TRUE;
        break;
    case ValueKind::String: {
        jstring text = static_cast<jstring>(refs.keep(e->CallStaticObjectMethodA(cls, id, argv)));
        std::string copy;
        // The characters may not be read while an exception is pending. A null Java string comes
        // back as an empty one, the same as text whose characters could not be had without an
        // exception.
        if (text && !e->ExceptionCheck()) copy = javaStringText(e, text).value_or(std::string());
        result = std::move(copy);
        break;
    }
    }
    // One check serves all three kinds of call; whatever `result` holds after a throw is dropped.
    if (clearPendingException(e)) {
        // The method threw: the call counts as not made, its result as the default.
        logMissing(method, "exception thrown by");
        return std::nullopt;
    }
    return result;
}

} // namespace host
