// A Java VM without the application's classes: every call is logged as a failure, gives an empty
// result, and leaves the VM usable.
#include <gtest/gtest.h>

#include "BridgeTestSupport.h"
#include "QoCCUtility/QoCCAd.h"
#include "QoCCUtility/QoCCUtility.h"
#include "TestJavaVm.h"
#include "engine/bridge/jni/JniJavaBackend.h"

using bridgetest::LogCapture;
using qo::QoCCAd;
using qo::QoCCUtility;

namespace {

class JniMissingClassTest : public ::testing::Test {
protected:
    // The empty class path counts only if this is the first call in the process, since testJavaVm
    // returns an existing VM and ignores its argument. These tests therefore need a binary
    // separate from the one whose VM has the application's classes.
    void SetUp() override {
        sprig::JniJavaBackend::install(bridgetest::testJavaVm(BRIDGE_TEST_EMPTY_CLASS_PATH));
    }
    void TearDown() override {
        sprig::JavaBridge::setBackend(nullptr);
        JNIEnv* env = bridgetest::testJniEnv();
        EXPECT_FALSE(env->ExceptionCheck()) << "a Java exception was left pending";
        // java/lang/String comes with the VM itself, so it is found whatever the class path is.
        jclass string = env->FindClass("java/lang/String");
        EXPECT_NE(string, nullptr) << "the VM no longer answers";
        if (string) env->DeleteLocalRef(string);
    }
};

TEST_F(JniMissingClassTest, TheVersionIsEmptyAndTheFailureIsLoggedOnEveryCall) {
    LogCapture log;
    // Three calls and three lines: a failed lookup is reported again each time, not only the
    // first.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(QoCCUtility::getBundleVersion(), "");
    EXPECT_EQ(log.lines, std::vector<std::string>(3, "FAIL: QoCCUtility - getAppVersionName"));
}

TEST_F(JniMissingClassTest, EachOperationWritesItsOwnFailureLine) {
    struct Case {
        void (*run)();
        const char* line;
    };
    // The label names the Java class, so the ad operations fail as AdWrapper although they are
    // called through QoCCAd.
    const Case cases[] = {
        {[] { EXPECT_EQ(QoCCUtility::getBundleDisplayName(), ""); }, "FAIL: QoCCUtility - getAppName"},
        {[] { QoCCUtility::sendEmail({"feedback@bop42.example"}, "s", ""); }, "FAIL: QoCCUtility - sendEmail"},
        {[] { QoCCAd::requestInterstitialAd("ca-app-pub-1234567890123456/0987654321"); },
         "FAIL: AdWrapper - jniAdmobRequestInterstitial"},
        {[] { QoCCAd::showInterstitialAd("ca-app-pub-1234567890123456/0987654321"); },
         "FAIL: AdWrapper - jniAdmobShowInterstitial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A new capture for each row keeps the comparison to that row's single line.
        LogCapture log;
        c.run();
        EXPECT_EQ(log.lines, std::vector<std::string>{c.line});
    }
}

TEST_F(JniMissingClassTest, AnEmptyRecipientListWritesNothingEvenWithTheClassMissing) {
    LogCapture log;
    // The check for recipients comes before the lookup, so the missing class is not even noticed.
    QoCCUtility::sendEmail({}, "s", "b");
    EXPECT_TRUE(log.lines.empty());
}

}  // namespace
