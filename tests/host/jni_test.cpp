// The host call pattern against the machine's Java VM, with our Java host classes: every host
// method, a class that lacks the methods, exceptions, thread attachment, and the release of every
// local reference and string buffer (counted through a wrapped JNI function table).
#if defined(VORREL_HAVE_JNI) && defined(VORREL_JAVA_CLASSES)

#include "services/FireBaseAnalytics.h"
#include "services/Native.h"

#include <bridge/MessageBridge.h>
#include <engine/Log.h>
#include <host/jni/JniHost.h>

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <thread>

namespace {

// What the VM prints (its -Xcheck:jni warnings among it).
std::string vmOutput;
// Given to the VM as its print function. The text is kept for TearDown, which searches it for
// warnings, and still goes to the stream the VM chose.
jint JNICALL captureVmOutput(FILE* stream, const char* format, va_list args) {
    char buffer[2048];
    va_list copy;
    // Formatting uses up a va_list, and the arguments are needed twice: the copy goes into the
    // buffer, the original to vfprintf below.
    va_copy(copy, args);
    // A message longer than the buffer is cut in vmOutput alone; the stream still receives it
    // whole.
    std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    vmOutput += buffer;
    return std::vfprintf(stream, format, args);
}

// One VM per process: the invocation API cannot create a second.
JavaVM* sharedVm() {
    // The static's initializer runs once and its result is kept, including a null when the VM did
    // not start. Later callers then see the same null instead of trying again. The thread that
    // gets here first becomes the VM's main thread and is attached from then on.
    static JavaVM* vm = [] {
        // The options point into this string, so it has to stay alive and unchanged until
        // JNI_CreateJavaVM returns.
        std::string classPath = std::string("-Djava.class.path=") + VORREL_JAVA_CLASSES;
        JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                                  {const_cast<char*>("-Xcheck:jni"), nullptr},
                                  {const_cast<char*>("-Xrs"), nullptr},
                                  {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(captureVmOutput)}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        // The count must equal the entries in options: too few would silently leave out the last
        // ones, which here is the print hook.
        args.nOptions = 4;
        args.options = options;
        // An option the VM does not know makes the start fail instead of being skipped, so the
        // tests cannot run without -Xcheck:jni unnoticed.
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* created = nullptr;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK)
            return (JavaVM*)nullptr;
        return created;
    }();
    return vm;
}

// A JNIEnv belongs to one thread, so it is asked for at each use rather than stored. On a thread
// that is not attached the result is null.
JNIEnv* realEnv() {
    JNIEnv* env = nullptr;
    sharedVm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    return env;
}

// ---- a JNI function table that counts what JniHost takes and gives back

struct Counts {
    // Things JniHost must hand back. The numbers made and deleted, and taken and released, have to
    // be equal at the end of a test.
    int localsMade = 0, localsDeleted = 0, charsTaken = 0, charsReleased = 0;
};
Counts counts;
// The tables and the two objects pointing at them have static storage because JniHost keeps the
// JavaVM pointer it is given. One counting env serves whichever thread calls; the thread's own env
// is found in real().
JNINativeInterface_ countingTable;
const JNINativeInterface_* realTable = nullptr;
JNIEnv_ countingEnv;
JNIInvokeInterface_ countingVmTable;
JavaVM_ countingVm;

// Ignores the env it is given, which is the counting one, and fetches the current thread's own.
// The VM's functions must be passed an env the VM made, not ours.
JNIEnv* real(JNIEnv*) { return realEnv(); }

// Counts a new local reference. A failed lookup or a call that threw gives null, which is no
// reference and needs no delete, so null is left out.
template <class T> T made(T ref) {
    if (ref) ++counts.localsMade;
    return ref;
}

jclass JNICALL countFindClass(JNIEnv* e, const char* name) {
    return made(realTable->FindClass(real(e), name));
}
jstring JNICALL countNewStringUTF(JNIEnv* e, const char* text) {
    return made(realTable->NewStringUTF(real(e), text));
}
// A null result from Java is passed on uncounted, the same as one from a call that threw.
jobject JNICALL countCallStaticObjectMethodA(JNIEnv* e, jclass c, jmethodID m, const jvalue* a) {
    return made(realTable->CallStaticObjectMethodA(real(e), c, m, a));
}
// The C++ CallObjectMethod goes through the va_list form.
jobject JNICALL countCallObjectMethodV(JNIEnv* e, jobject o, jmethodID m, va_list list) {
    return made(realTable->CallObjectMethodV(real(e), o, m, list));
}
// Counted even when the reference is null, unlike in made(), so deleting a null would show up as a
// mismatch in TearDown.
void JNICALL countDeleteLocalRef(JNIEnv* e, jobject ref) {
    ++counts.localsDeleted;
    realTable->DeleteLocalRef(real(e), ref);
}
// A buffer counts as taken only if the VM supplied one; after a null there is nothing to release.
const char* JNICALL countGetStringUTFChars(JNIEnv* e, jstring s, jboolean* copy) {
    const char* chars = realTable->GetStringUTFChars(real(e), s, copy);
    if (chars) ++counts.charsTaken;
    return chars;
}
void JNICALL countReleaseStringUTFChars(JNIEnv* e, jstring s, const char* chars) {
    ++counts.charsReleased;
    realTable->ReleaseStringUTFChars(real(e), s, chars);
}
jstring JNICALL countNewString(JNIEnv* e, const jchar* units, jsize length) {
    return made(realTable->NewString(real(e), units, length));
}
// UTF-16 buffers share their two counters with the UTF-8 ones above. The totals tell that a buffer
// was left behind, not which kind it was.
const jchar* JNICALL countGetStringChars(JNIEnv* e, jstring s, jboolean* copy) {
    const jchar* chars = realTable->GetStringChars(real(e), s, copy);
    if (chars) ++counts.charsTaken;
    return chars;
}
void JNICALL countReleaseStringChars(JNIEnv* e, jstring s, const jchar* chars) {
    ++counts.charsReleased;
    realTable->ReleaseStringChars(real(e), s, chars);
}
// A length is a plain number with nothing to give back, so this one forwards without counting.
jsize JNICALL fwdGetStringLength(JNIEnv* e, jstring s) { return realTable->GetStringLength(real(e), s); }

// Plain forwarding for the rest of what JniHost may use.
jboolean JNICALL fwdExceptionCheck(JNIEnv* e) { return realTable->ExceptionCheck(real(e)); }
void JNICALL fwdExceptionClear(JNIEnv* e) { realTable->ExceptionClear(real(e)); }
// A method ID is not a reference and needs no release. If the method does not exist the result is
// null and a Java exception is pending, which the caller has to clear.
jmethodID JNICALL fwdGetStaticMethodID(JNIEnv* e, jclass c, const char* n, const char* s) {
    return realTable->GetStaticMethodID(real(e), c, n, s);
}
jmethodID JNICALL fwdGetMethodID(JNIEnv* e, jclass c, const char* n, const char* s) {
    return realTable->GetMethodID(real(e), c, n, s);
}
void JNICALL fwdCallStaticVoidMethodA(JNIEnv* e, jclass c, jmethodID m, const jvalue* a) {
    realTable->CallStaticVoidMethodA(real(e), c, m, a);
}
jboolean JNICALL fwdCallStaticBooleanMethodA(JNIEnv* e, jclass c, jmethodID m, const jvalue* a) {
    return realTable->CallStaticBooleanMethodA(real(e), c, m, a);
}
// Global references are left out of the counts: they are meant to live longer than a call, and the
// balance in TearDown is about local ones.
jobject JNICALL fwdNewGlobalRef(JNIEnv* e, jobject o) { return realTable->NewGlobalRef(real(e), o); }
void JNICALL fwdDeleteGlobalRef(JNIEnv* e, jobject o) { realTable->DeleteGlobalRef(real(e), o); }

JavaVM* realVm = nullptr;
// Asks the real VM about the current thread and passes its state on unchanged, so a thread that is
// not attached still reads as detached. The counting env is handed out only on JNI_OK.
jint JNICALL countingGetEnv(JavaVM*, void** env, jint version) {
    JNIEnv* probe = nullptr;
    const jint state = realVm->GetEnv(reinterpret_cast<void**>(&probe), version);
    if (state == JNI_OK) *env = &countingEnv;
    return state;
}
// The thread is really attached, with the caller's own arguments; just the env returned is
// swapped, so that later calls are counted too.
jint JNICALL countingAttach(JavaVM*, void** env, void* args) {
    JNIEnv* attached = nullptr;
    const jint state = realVm->AttachCurrentThread(reinterpret_cast<void**>(&attached), args);
    if (state == JNI_OK) *env = &countingEnv;
    return state;
}

// A JavaVM whose threads see the counting table. Only the functions JniHost is expected to use
// are there; any other would be a null entry and fail loudly.
JavaVM* countingVmFor(JavaVM* vm) {
    realVm = vm;
    // Read through the calling thread's env, which must therefore be attached already. The count
    // functions go through realTable, so it is set before the counting VM is handed out.
    realTable = realEnv()->functions;
    // Emptied first, so a function not filled in below is a null entry. When JniHost begins to use
    // another JNI function, add a forwarder and an assignment here.
    countingTable = JNINativeInterface_{};
    countingTable.FindClass = countFindClass;
    countingTable.NewStringUTF = countNewStringUTF;
    countingTable.CallStaticObjectMethodA = countCallStaticObjectMethodA;
    countingTable.CallObjectMethodV = countCallObjectMethodV;
    countingTable.DeleteLocalRef = countDeleteLocalRef;
    countingTable.GetStringUTFChars = countGetStringUTFChars;
    countingTable.ReleaseStringUTFChars = countReleaseStringUTFChars;
    countingTable.NewString = countNewString;
    countingTable.GetStringChars = countGetStringChars;
    countingTable.ReleaseStringChars = countReleaseStringChars;
    countingTable.GetStringLength = fwdGetStringLength;
    countingTable.ExceptionCheck = fwdExceptionCheck;
    countingTable.ExceptionClear = fwdExceptionClear;
    countingTable.GetStaticMethodID = fwdGetStaticMethodID;
    countingTable.GetMethodID = fwdGetMethodID;
    countingTable.CallStaticVoidMethodA = fwdCallStaticVoidMethodA;
    countingTable.CallStaticBooleanMethodA = fwdCallStaticBooleanMethodA;
    countingTable.NewGlobalRef = fwdNewGlobalRef;
    countingTable.DeleteGlobalRef = fwdDeleteGlobalRef;
    countingEnv.functions = &countingTable;
    // This table starts as a copy of the VM's own, unlike the one above, and then has two entries
    // replaced.
    countingVmTable = *vm->functions;
    countingVmTable.GetEnv = countingGetEnv;
    countingVmTable.AttachCurrentThread = countingAttach;
    countingVm.functions = &countingVmTable;
    return &countingVm;
}

// ---- reading our Java classes' state with plain JNI

// JNI's modified UTF-8, as plain ASCII texts read the same in it.
std::string modifiedUtf8Of(JNIEnv* env, jstring s) {
    const char* chars = env->GetStringUTFChars(s, nullptr);
    // The text is copied before the buffer is released, since chars may not be used afterwards.
    std::string text(chars);
    env->ReleaseStringUTFChars(s, chars);
    return text;
}
// The UTF-16 units Java holds, read without our conversions.
std::u16string unitsOf(JNIEnv* env, jstring s) {
    // The length counts UTF-16 units, so U+1F600 takes two. GetStringRegion copies into our own
    // memory, which leaves no buffer to release.
    std::u16string units(static_cast<size_t>(env->GetStringLength(s)), u'\0');
    env->GetStringRegion(s, 0, env->GetStringLength(s), reinterpret_cast<jchar*>(units.data()));
    return units;
}

// The String[] a static method of ours returns.
template <class Text>
std::vector<Text> takeTexts(const char* cls, const char* method, Text (*read)(JNIEnv*, jstring)) {
    // Works on the real env, so the references made while reading results do not enter the counts
    // that TearDown compares.
    JNIEnv* env = realEnv();
    jclass c = env->FindClass(cls);
    jmethodID m = env->GetStaticMethodID(c, method, "()[Ljava/lang/String;");
    auto array = static_cast<jobjectArray>(env->CallStaticObjectMethod(c, m));
    // Few JNI functions may be called while an exception is pending, so it is printed and cleared
    // before going on; the test fails but keeps running.
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        ADD_FAILURE() << cls << "." << method << " threw";
        return {};
    }
    std::vector<Text> out;
    for (jsize i = 0; i < env->GetArrayLength(array); ++i) {
        auto s = static_cast<jstring>(env->GetObjectArrayElement(array, i));
        if (env->ExceptionCheck()) env->ExceptionClear();
        out.push_back(read(env, s));
        // Freed at each turn, because local references otherwise pile up until control returns to
        // Java, which does not happen in this program.
        env->DeleteLocalRef(s);
    }
    env->DeleteLocalRef(array);
    env->DeleteLocalRef(c);
    return out;
}
// Fits texts that are plain ASCII. For a NUL or a character outside the basic plane, use takeTexts
// with unitsOf, as modified UTF-8 encodes those differently.
std::vector<std::string> takeStrings(const char* cls, const char* method) {
    return takeTexts(cls, method, modifiedUtf8Of);
}
// The tests count on reading to empty the journal: they expect just the entries made since the
// last call.
std::vector<std::string> journal() { return takeStrings(Native::AppActivityClassName, "takeJournal"); }
// The VM outlives the tests: each starts with our host class as it was loaded.
void resetHostClass() {
    JNIEnv* env = realEnv();
    jclass c = env->FindClass(Native::AppActivityClassName);
    // Without this, the empty version text that one test leaves in the class would reach the next,
    // which expects 1.0.0.
    env->CallStaticVoidMethod(c, env->GetStaticMethodID(c, "resetState", "()V"));
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        ADD_FAILURE() << "resetState threw";
    }
    env->DeleteLocalRef(c);
}
std::vector<std::string> bridgeMessages() { return takeStrings(bridge::kReceiverClass, "takeMessages"); }

// Calls a static getter of ClassLoader by name. The loader comes back as a local reference that
// the caller has to delete.
jobject systemClassLoader(JNIEnv* env, const char* getter) {
    jclass c = env->FindClass("java/lang/ClassLoader");
    jmethodID m = env->GetStaticMethodID(c, getter, "()Ljava/lang/ClassLoader;");
    jobject loader = env->CallStaticObjectMethod(c, m);
    if (env->ExceptionCheck()) env->ExceptionClear();
    env->DeleteLocalRef(c);
    return loader;
}

class JniTest : public ::testing::Test {
protected:
    // Puts a JniHost behind the counting VM, so the game's calls run real Java while their
    // references are tallied. The VM check must come first, because countingVmFor uses the pointer
    // at once.
    void SetUp() override {
        ASSERT_NE(sharedVm(), nullptr) << "the Java VM did not start";
        auto jni = std::make_unique<host::JniHost>(countingVmFor(sharedVm()));
        jniHost = jni.get();
        host::install(std::move(jni));
        resetHostClass();
        // Called for its side effect: messages left by an earlier test are taken out and dropped.
        bridgeMessages();
        // Zeroed last, so the tallies cover the test's own calls and not the setting up of the
        // host.
        counts = {};
    }
    // The checks run while the host is still installed and read the real env, so they do not
    // disturb the counts. vmOutput gathers text over the whole process, so a warning printed
    // earlier is found here as well.
    void TearDown() override {
        EXPECT_FALSE(realEnv()->ExceptionCheck()) << "a Java exception was left pending";
        EXPECT_EQ(counts.localsMade, counts.localsDeleted) << "local references left behind";
        EXPECT_EQ(counts.charsTaken, counts.charsReleased) << "string buffers left behind";
        EXPECT_EQ(vmOutput.find("WARNING"), std::string::npos) << vmOutput;
        host::install(nullptr);
    }
    // Borrowed: the installed host is the owner, so the pointer is good until TearDown's
    // install(nullptr).
    host::JniHost* jniHost = nullptr;
};

std::vector<std::string> v(std::initializer_list<const char*> items) { return {items.begin(), items.end()}; }

} // namespace

TEST_F(JniTest, EveryHostMethodReachesOurJavaClass) {
    engine::LogCapture log;
    EXPECT_FALSE(Native::checkInternetConnection());
    EXPECT_TRUE(log.contains("checkInternetConnection 0"));
    EXPECT_FALSE(Native::isReadyContenOfferWall());
    EXPECT_TRUE(log.contains("isReadyContenOfferWall 0"));
    EXPECT_EQ(Native::getVersionName(), "1.0.0");
    Native::goToLinks("https://example.org/a?b=\"c\"");
    Native::destroyGame();
    Native::gcMemory();
    Native::showTapJoyOfferWall();
    FireBaseAnalytics::logEvent("Touch_Pause");
    // The journal is written by the Java side, so this list proves that each call arrived once, in
    // this order and with its argument unchanged.
    EXPECT_EQ(journal(), v({"checkInternetConnection", "isReadyContenOfferWall", "getVersionName",
                            "goToLinks https://example.org/a?b=\"c\"", "destroyGame", "gcMemory",
                            "showTapJoyOfferWall", "LogEventFirebase Touch_Pause"}));
    // If JniHost went around the counting table, TearDown would compare 0 with 0 and pass. This
    // makes sure the counting takes place.
    EXPECT_GT(counts.localsMade, 0);
}

TEST_F(JniTest, TheVersionTextComesBackUnchanged) {
    // The first text has characters of two and three bytes. The second is empty, which must be
    // stored and read like any other version.
    for (const char* version : {"2.0-\xC3\xA9\xE2\x82\xAC", ""}) {
        ASSERT_TRUE(
            jniHost->callStatic({Native::AppActivityClassName, "setVersionName", "(Ljava/lang/String;)V"},
                                {std::string(version)}));
        EXPECT_EQ(Native::getVersionName(), version);
    }
}

using namespace std::string_literals;

// Text outside the basic plane, a NUL inside, and bytes that are not UTF-8, each way.
TEST_F(JniTest, TextCrossesToJavaAndBackIntact) {
    struct Case {
        std::string sent;
        std::u16string inJava;
        std::string back; // what reading the Java string gives
    };
    // The last row is the one where back differs from sent: a lone C3 becomes U+FFFD on the way to
    // Java and returns as EF BF BD. The others must come back byte for byte.
    const Case cases[] = {
        {"Touch_\xF0\x9F\x98\x80", u"Touch_\U0001F600", "Touch_\xF0\x9F\x98\x80"},
        {"a\0b"s, u"a\0b"s, "a\0b"s},
        {"\xF0\x9F\x8E\xB2\0\xC3\xA9\xE2\x82\xAC"s, u"\U0001F3B2\0\u00E9\u20AC"s,
         "\xF0\x9F\x8E\xB2\0\xC3\xA9\xE2\x82\xAC"s},
        {"", u"", ""},
        {"bad \xC3(", u"bad \uFFFD(", "bad \xEF\xBF\xBD("},
    };
    const host::MethodKey log{Native::AppActivityClassName, "LogEventFirebase", "(Ljava/lang/String;)V"};
    const host::MethodKey setVersion{Native::AppActivityClassName, "setVersionName", "(Ljava/lang/String;)V"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.back);
        ASSERT_TRUE(jniHost->callStatic(log, {c.sent}));
        // The units are read directly, because modified UTF-8 would show the NUL as two bytes and
        // the dice as six, and could hide a wrong conversion.
        EXPECT_EQ(takeTexts(Native::AppActivityClassName, "takeJournal", unitsOf),
                  std::vector<std::u16string>{u"LogEventFirebase " + c.inJava});
        ASSERT_TRUE(jniHost->callStatic(setVersion, {c.sent}));
        EXPECT_EQ(Native::getVersionName(), c.back) << "and back through GetStringChars";
        // Reading the version adds a journal entry of its own. It is dropped here so that the next
        // row finds just its event.
        journal();
    }
}

TEST_F(JniTest, EventsWithParametersArriveAtTheBridgeReceiverAsOneText) {
    FireBaseAnalytics::logEventWithParameters(
        "ShowInterstitial",
        EventParams{{"action_name", std::string("Win")}, {"mode_game", std::string("Classic")}});
    // An empty method name is refused before Java is reached, so the list below still holds a
    // single message.
    EXPECT_FALSE(bridge::send("", {{"k", std::string("v")}}));
    // The event name travels among the parameters, and the members come in alphabetical order:
    // action_name, event_name, mode_game.
    EXPECT_EQ(bridgeMessages(),
              v({R"({"calling_method_name":"LogEventFirebaseWithParameters",)"
                 R"("calling_method_params":{"action_name":"Win","event_name":"ShowInterstitial",)"
                 R"("mode_game":"Classic"}})"}));
}

TEST_F(JniTest, AClassThatLacksTheMethodsGivesTheDefaults) {
    // The same names and signatures the game uses, looked up on java/lang/Object, which has none
    // of them. The lookup raises a Java exception for each, and the host has to clear it.
    const char* table[][2] = {
        {"goToLinks", "(Ljava/lang/String;)V"},
        {"checkInternetConnection", "()Z"},
        {"destroyGame", "()V"},
        {"gcMemory", "()V"},
        {"getVersionName", "()Ljava/lang/String;"},
        {"showTapJoyOfferWall", "()V"},
        {"isReadyContenOfferWall", "()Z"},
        {"LogEventFirebase", "(Ljava/lang/String;)V"},
    };
    for (const auto& row : table) {
        std::vector<host::HostValue> args;
        // A text argument is supplied where the signature asks for one. Otherwise the call would
        // be refused for its arguments and the missing method not be looked up.
        if (std::string(row[1]).find("(Ljava") == 0) args.push_back(std::string("x"));
        EXPECT_FALSE(jniHost->callStatic({"java/lang/Object", row[0], row[1]}, args)) << row[0];
        EXPECT_FALSE(realEnv()->ExceptionCheck()) << row[0];
    }
    // Our class with a method under another signature is a missing method too.
    EXPECT_FALSE(jniHost->callStatic({Native::AppActivityClassName, "checkInternetConnection", "()V"}, {}));
    // Here the class itself is missing, which fails one step earlier than the method lookups above
    // and raises a different exception.
    EXPECT_FALSE(jniHost->callStatic({"com/vorrel/NoSuchClass", "gcMemory", "()V"}, {}));
    EXPECT_FALSE(realEnv()->ExceptionCheck());
}

TEST_F(JniTest, NativeOperationsWithTheHostClassOutOfReachLogAndReturnDefaults) {
    // The platform loader cannot see the class path, so the host class is missing.
    JNIEnv* env = realEnv();
    jobject platform = systemClassLoader(env, "getPlatformClassLoader");
    // The local reference is deleted right after the call, so the host has to hold a reference of
    // its own to go on using the loader.
    jniHost->setClassLoader(platform);
    env->DeleteLocalRef(platform);
    engine::LogCapture log;
    EXPECT_FALSE(Native::checkInternetConnection());
    EXPECT_TRUE(log.contains("checkInternetConnection 0"));
    EXPECT_FALSE(Native::isReadyContenOfferWall());
    EXPECT_TRUE(log.contains("isReadyContenOfferWall 0"));
    EXPECT_EQ(Native::getVersionName(), "");
    Native::goToLinks("https://example.org");
    Native::destroyGame();
    Native::gcMemory();
    Native::showTapJoyOfferWall();
    FireBaseAnalytics::logEvent("Touch_Top");
    jniHost->setClassLoader(nullptr);
    // journal() finds the class with plain JNI and not through the host's loader, so an empty list
    // means that none of the calls got through.
    EXPECT_TRUE(journal().empty());
}

TEST_F(JniTest, ClassesResolveThroughTheGivenClassLoader) {
    JNIEnv* env = realEnv();
    // This loader does see the class path. Together with the test above it shows that the loader
    // given is really the one used.
    jobject app = systemClassLoader(env, "getSystemClassLoader");
    jniHost->setClassLoader(app);
    env->DeleteLocalRef(app);
    EXPECT_EQ(Native::getVersionName(), "1.0.0");
    jniHost->setClassLoader(nullptr);
    EXPECT_EQ(journal(), v({"getVersionName"}));
}

TEST_F(JniTest, AThrowingMethodCountsAsNotCalledAndItsExceptionIsCleared) {
    const host::MethodKey getProperty{"java/lang/System", "getProperty",
                                      "(Ljava/lang/String;)Ljava/lang/String;"};
    // A call that works comes first, so the refusals below cannot be explained by a wrong class,
    // name or signature.
    const auto version = jniHost->callStatic(getProperty, {std::string("java.version")});
    ASSERT_TRUE(version);
    EXPECT_FALSE(std::get<std::string>(*version).empty());
    EXPECT_FALSE(jniHost->callStatic(getProperty, {std::string("")})); // IllegalArgumentException
    EXPECT_FALSE(realEnv()->ExceptionCheck());
    // Arguments that do not fit the signature are refused before Java is asked.
    EXPECT_FALSE(jniHost->callStatic(getProperty, {true}));
    EXPECT_FALSE(jniHost->callStatic(getProperty, {}));
}

TEST(JniAttach, AThreadThatIsNotAttachedGetsAttached) {
    ASSERT_NE(sharedVm(), nullptr);
    // Built on the real VM rather than the counting one, so references are not tallied in this
    // test.
    host::JniHost jni(sharedVm());
    std::optional<host::HostValue> result;
    // Starts as true, so the check at the end passes only if the worker got as far as looking.
    bool pending = true;
    std::thread worker([&] {
        JNIEnv* probe = nullptr;
        // Confirms the starting point: a new native thread is unknown to the VM. If it were
        // attached already, the call below would prove nothing.
        EXPECT_EQ(sharedVm()->GetEnv(reinterpret_cast<void**>(&probe), JNI_VERSION_1_6), JNI_EDETACHED);
        result = jni.callStatic({Native::AppActivityClassName, "checkInternetConnection", "()Z"}, {});
        JNIEnv* env = jni.env();
        pending = env && env->ExceptionCheck();
        // A thread attached to the VM has to detach before it ends, and that is done here by the
        // worker itself.
        sharedVm()->DetachCurrentThread();
    });
    // The worker writes to result and pending by reference, so they may be read only after the
    // join.
    worker.join();
    ASSERT_TRUE(result);
    EXPECT_EQ(std::get<bool>(*result), false);
    EXPECT_FALSE(pending);
}

#else

#include <gtest/gtest.h>

// Built without the Java VM: the tests above are missing from this program, and it says why.
TEST(JniTest, NeedsAJdk) {
#if !defined(VORREL_HAVE_JNI)
    // The tests above need both a JDK and compiled Java classes. Skipping with the reason keeps a
    // build that lacks either from looking as if they had passed.
    GTEST_SKIP() << "no JDK was found when the build was configured: install default-jdk-headless (or set "
                    "JAVA_HOME) and configure again to run the JNI tests";
#else
    GTEST_SKIP() << "the JDK found when the build was configured has no javac to compile our Java host "
                    "classes: install default-jdk-headless and configure again to run the JNI tests";
#endif
}

#endif
