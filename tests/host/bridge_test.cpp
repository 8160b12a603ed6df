// The message bridge's text: compact JSON, every non-ASCII character escaped, and its delivery.
#include <bridge/MessageBridge.h>
#include <engine/Log.h>
#include <host/DesktopHost.h>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

// Gives back the JSON of one value by cutting the fixed text around it. The head is 56 characters
// long, so for plain the message has 65 and 65 - 56 - 2 leaves the 7 of the quoted word. EXPECT is
// used because ASSERT cannot return from a function that has a result.
std::string paramsOf(const std::string& value) {
    const std::string text = bridge::toJson("m", {{"k", value}});
    const std::string head = R"({"calling_method_name":"m","calling_method_params":{"k":)";
    // Searching backwards from position 0 can match at the very start alone, which makes this a
    // starts-with test.
    EXPECT_EQ(text.rfind(head, 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 2), "}}") << text;
    return text.substr(head.size(), text.size() - head.size() - 2);
}

} // namespace

TEST(MessageBridge, TextValuesAreEscapedToPlainAscii) {
    struct Case {
        std::string value;
        const char* json;
    };
    const Case cases[] = {
        {"plain", R"("plain")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"C:\\path\\", R"("C:\\path\\")"},
        {"a\nb\tc\rd", R"("a\nb\tc\rd")"},
        {std::string("nul\0x", 5), R"("nul\u0000x")"},
        {"\x01\x1f", R"("\u0001\u001f")"},
        {"/slash", R"("/slash")"},
        {"caf\xC3\xA9", R"("caf\u00e9")"},
        {"\xE2\x82\xAC 5", R"("\u20ac 5")"},
        {"\xF0\x9F\x98\x80", R"("\ud83d\ude00")"}, // outside the BMP: a surrogate pair
        {"bad \xFF byte", R"("bad \ufffd byte")"}, // not UTF-8: replaced, never thrown
    };
    for (const Case& c : cases)
        EXPECT_EQ(paramsOf(c.value), c.json) << c.json;
}

TEST(MessageBridge, MessageIsCompactAndParsesBackToTheSameMap) {
    // The parameters cover a key that itself needs escaping, text outside ASCII, and values that
    // must arrive as a JSON boolean and number rather than as strings.
    const bridge::ValueMap params{{"event_name", std::string("Touch_Ready")},
                                  {"mode_game", std::string("Extend")},
                                  {"quote\"key", std::string("\xC3\xA9")},
                                  {"flag", true},
                                  {"count", 3}};
    const std::string text = bridge::toJson("LogEventFirebaseWithParameters", params);
    // This shows compactness only as long as no name or value in the map contains a space, so keep
    // them free of spaces when adding entries.
    EXPECT_EQ(text.find_first_of(" \n\t"), std::string::npos) << text;
    // Reading the bytes as unsigned keeps those from 0x80 up from comparing as negative numbers
    // and slipping through.
    for (const unsigned char c : text)
        EXPECT_LT(c, 0x80) << text;
    const nlohmann::json parsed = nlohmann::json::parse(text);
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed["calling_method_name"], "LogEventFirebaseWithParameters");
    const nlohmann::json& members = parsed["calling_method_params"];
    EXPECT_EQ(members.size(), params.size());
    EXPECT_EQ(members["event_name"], "Touch_Ready");
    EXPECT_EQ(members["quote\"key"], "\xC3\xA9");
    EXPECT_EQ(members["flag"], true);
    EXPECT_EQ(members["count"], 3);
    // An empty map still yields a params object, so a receiver finds the same two members in the
    // message.
    EXPECT_EQ(bridge::toJson("m", {}), R"({"calling_method_name":"m","calling_method_params":{}})");
}

TEST(MessageBridge, SendsToTheHostReceiverAndNeverAnEmptyMethodName) {
    auto desktop = std::make_unique<host::DesktopHost>();
    std::vector<std::string> received;
    // The lambda writes to the local list by reference, so the host holding it must be gone before
    // the test returns; the last line sees to that.
    desktop->registerMethod(bridge::receiverKey(),
                            [&](const std::vector<host::HostValue>& args) -> host::HostValue {
                                received.push_back(std::get<std::string>(args.at(0)));
                                return {};
                            });
    // install takes ownership, so the plain pointer is kept for unregisterMethod later. It is good
    // until another install replaces the host.
    host::DesktopHost* raw = desktop.get();
    host::install(std::move(desktop));

    // An empty method name is refused although a receiver is registered, and the receiver is not
    // called.
    EXPECT_FALSE(bridge::send("", {{"k", std::string("v")}}));
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(bridge::send("doIt", {{"k", std::string("v")}}));
    EXPECT_EQ(received, (std::vector<std::string>{
                            R"({"calling_method_name":"doIt","calling_method_params":{"k":"v"}})"}));

    // With the receiver gone, the same call that succeeded above returns false and names the
    // method in the log.
    raw->unregisterMethod(bridge::receiverKey());
    engine::LogCapture log;
    EXPECT_FALSE(bridge::send("doIt", {}));
    EXPECT_TRUE(log.contains("bridge: no receiver for doIt"));
    host::install(nullptr);
}
