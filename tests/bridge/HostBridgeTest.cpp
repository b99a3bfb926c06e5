// The desktop's Java side: the host backend with the stand-ins that registerDesktopBridge installs,
// reached through the same QoCCUtility and QoCCAd code as on Android.
#include <gtest/gtest.h>

#include "BridgeTestSupport.h"
#include "BuildSettings.h"
#include "DesktopBridge.h"
#include "QoCCUtility/QoCCAd.h"
#include "QoCCUtility/QoCCUtility.h"
#include "engine/bridge/host/HostJavaBackend.h"
#include "engine/platform/Platform.h"

using bridgetest::LogCapture;
using qo::QoCCAd;
using qo::QoCCUtility;

namespace {

// A platform that only records the URLs it is asked to open.
class UrlRecordingPlatform : public sprig::Platform {
public:
    int frameWidth() const override { return 640; }
    int frameHeight() const override { return 960; }
    bool isHeadless() const override { return true; }
    sprig::TextureId createTexture(const sprig::Image&) override { return 0; }
    void destroyTexture(sprig::TextureId) override {}
    void render(const sprig::RenderList&) override {}
    bool readPixels(sprig::Image&) override { return false; }
    void pollEvents(std::vector<sprig::InputEvent>&) override {}
    bool rasterizeText(const sprig::TextRequest&, sprig::Image&) override { return false; }
    // There is no backend to return a reference to, so a test that reaches audio stops the
    // process.
    sprig::AudioBackend& audio() override { std::abort(); }
    void startTextInput() override {}
    void stopTextInput() override {}
    void setAccelerometerEnabled(bool) override {}
    bool hasMotionSensor() const override { return false; }
    std::string preferredLanguage() override { return "en"; }
    // Answering true makes the caller see a successful open, so a failure path would not run in
    // these tests.
    bool openUrl(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    double nowSeconds() override { return 0; }
    void sleepSeconds(double) override {}

    std::vector<std::string> opened;
};

class HostBridgeTest : public ::testing::Test {
protected:
    // The order matters: registerDesktopBridge installs the desktop backend, setBackend(nullptr)
    // hands that backend back to the test, and installRecording puts it in again behind the
    // recorder.
    void SetUp() override {
        registerDesktopBridge(&platform_);
        // Put a recorder in front of the desktop's backend to see every lookup.
        std::unique_ptr<sprig::JavaBackend> desktop = sprig::JavaBridge::setBackend(nullptr);
        // A fatal failure in SetUp keeps the test body from running, so recorder_ is not used
        // while it is still null.
        ASSERT_NE(desktop, nullptr);
        recorder_ = bridgetest::installRecording(std::move(desktop));
    }
    // The returned backend is dropped at once, so the recorder is destroyed here and recorder_
    // must not be used afterwards. This happens while platform_, whose address was given to
    // registerDesktopBridge, still exists.
    void TearDown() override { sprig::JavaBridge::setBackend(nullptr); }

    UrlRecordingPlatform platform_;
    bridgetest::RecordingBackend* recorder_ = nullptr;
};

TEST_F(HostBridgeTest, NameAndVersionAreTheBuildSettings) {
    LogCapture log;
    EXPECT_EQ(QoCCUtility::getBundleDisplayName(), BOP42_APP_NAME);
    EXPECT_EQ(QoCCUtility::getBundleVersion(), BOP42_VERSION);
    // Pins the build setting itself to a literal; a new version number has to be changed here as
    // well.
    EXPECT_EQ(std::string(BOP42_VERSION), "1.0");
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(HostBridgeTest, TheFeedbackMailOpensAsAMailtoLinkWithEveryFieldPercentEncoded) {
    struct Case {
        std::vector<std::string> recipients;
        std::string subject, body;
        const char* url;
    };
    // In the address part only the @ and the comma between two recipients stay as they are; a
    // comma inside one recipient becomes %2C. Subject and body are encoded byte by byte from
    // UTF-8, so 蹦 (E8 B9 A6) gives %E8%B9%A6, a line feed %0A and a space %20, not a plus sign.
    // The body field is present even when it is empty.
    const Case cases[] = {
        {{"feedback@bop42.example"}, "[Bop42 V1.0] - FeedBack", "",
         "mailto:feedback@bop42.example?subject=%5BBop42%20V1.0%5D%20-%20FeedBack&body="},
        {{"feedback@bop42.example"}, "a & b? #1", "x=1&y=2",
         "mailto:feedback@bop42.example?subject=a%20%26%20b%3F%20%231&body=x%3D1%26y%3D2"},
        {{"feedback@bop42.example"}, "[蹦蹦42 V1.0] - 反馈", "第一行\n二",
         "mailto:feedback@bop42.example?subject=%5B%E8%B9%A6%E8%B9%A642%20V1.0%5D%20-%20%E5%8F%8D%E9%A6%88"
         "&body=%E7%AC%AC%E4%B8%80%E8%A1%8C%0A%E4%BA%8C"},
        {{"one@a.example", "two@b.example"}, "s", "", "mailto:one@a.example,two@b.example?subject=s&body="},
        // Odd recipients stay inside the address list: no header, no second query, no other scheme.
        {{"a@b.example?cc=evil@x.example&bcc=y@z.example"}, "s", "",
         "mailto:a@b.example%3Fcc%3Devil@x.example%26bcc%3Dy@z.example?subject=s&body="},
        {{"javascript:alert(1)//", "x,y@z.example"}, "s", "",
         "mailto:javascript%3Aalert%281%29%2F%2F,x%2Cy@z.example?subject=s&body="},
        {{"a@b.example\r\nBcc: c@d.example"}, "s\r\nX: y", "",
         "mailto:a@b.example%0D%0ABcc%3A%20c@d.example?subject=s%0D%0AX%3A%20y&body="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // platform_ serves the whole test, so the URL of the row before has to be removed for the
        // exact comparison below.
        platform_.opened.clear();
        LogCapture log;
        QoCCUtility::sendEmail(c.recipients, c.subject, c.body);
        // Comparing the whole vector also proves that each mail opens exactly one link.
        EXPECT_EQ(platform_.opened, std::vector<std::string>{c.url});
        EXPECT_TRUE(log.lines.empty());
    }
}

TEST_F(HostBridgeTest, AnEmptyRecipientListMakesNoCallAndNoLogLine) {
    LogCapture log;
    QoCCUtility::sendEmail({}, "[Bop42 V1.0] - FeedBack", "");
    // No lookup at all shows that sendEmail returns before it reaches the bridge, rather than the
    // backend ignoring the call.
    EXPECT_TRUE(recorder_->lookups.empty());
    EXPECT_TRUE(platform_.opened.empty());
    EXPECT_TRUE(log.lines.empty());
}

// Whether the game calls them is the build's setting (off on the desktop unless asked for).
TEST_F(HostBridgeTest, TheDesktopsAdMethodsOnlyLog) {
    LogCapture log;
    QoCCAd::requestInterstitialAd("unit");
    QoCCAd::showInterstitialAd("unit");
    // The unit id appears in both lines, which shows that the argument crossed the bridge and
    // reached the host method.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"AD, desktop has no ads: request unit",
                                                   "AD, desktop has no ads: show unit"}));
    EXPECT_TRUE(platform_.opened.empty());
}

// Uses no fixture, because it installs a backend of its own with a single method in place of the
// desktop's.
TEST(HostJavaBackend, FindsOnlyTheExactClassNameAndSignatureRegistered) {
    auto backend = std::make_unique<sprig::HostJavaBackend>();
    int calls = 0;
    // The lambda holds calls by reference, so calls has to outlive the backend and the method
    // object found below; it is declared before that method.
    backend->registerStaticMethod("qo/Test/Test", "f", "(I)V", [&](const std::vector<sprig::JavaValue>& args) {
        // std::get<int> throws for another type and args[0] needs at least one element. The lambda
        // checks neither, since the backend compares the arguments with "(I)V" before it gets
        // here.
        calls += std::get<int>(args[0]);
        return sprig::JavaValue();
    });
    sprig::JavaBridge::setBackend(std::move(backend));

    // Each of the three failing lookups differs from the registration in one part only: the
    // signature, then the name, then the class.
    EXPECT_EQ(sprig::JavaBridge::findStaticMethod("qo/Test/Test", "f", "(Ljava/lang/String;)V"), nullptr);
    EXPECT_EQ(sprig::JavaBridge::findStaticMethod("qo/Test/Test", "g", "(I)V"), nullptr);
    EXPECT_EQ(sprig::JavaBridge::findStaticMethod("qo/Test/Other", "f", "(I)V"), nullptr);
    auto method = sprig::JavaBridge::findStaticMethod("qo/Test/Test", "f", "(I)V");
    ASSERT_NE(method, nullptr);
    method->callVoid({5});
    EXPECT_EQ(calls, 5);

    LogCapture log;
    // One argument of the wrong type, then none at all. The string "5" is not converted to a
    // number, so calls stays at the 5 added by the valid call.
    method->callVoid({std::string("5")});
    method->callVoid({});
    EXPECT_EQ(calls, 5) << "arguments that do not fit the signature must not reach the method";
    // One line for each refused call. The count is read before callString, so it says nothing
    // about what that call logs.
    EXPECT_EQ(log.lines.size(), 2u);
    // Here the argument fits but the result does not: a V method asked for a string gives an empty
    // one.
    EXPECT_EQ(method->callString({5}), "");

    sprig::JavaBridge::setBackend(nullptr);
    // With no backend installed a lookup answers null, so callers can treat it like a method that
    // was not found.
    EXPECT_EQ(sprig::JavaBridge::findStaticMethod("qo/Test/Test", "f", "(I)V"), nullptr);
}

}  // namespace
