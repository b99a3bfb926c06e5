// The real JNI path: a Java VM running the recording stand-ins of "qo/QoCCUtility/QoCCUtility" and
// "qo/AdWrapper/AdWrapper", the JNI backend, and the game's QoCCUtility and QoCCAd on top.
#include <gtest/gtest.h>

#include <thread>

#include "BridgeTestSupport.h"
#include "QoCCAdJni.h"
#include "QoCCUtility/QoCCAd.h"
#include "QoCCUtility/QoCCUtility.h"
#include "TestJavaVm.h"
#include "engine/app/NotificationCenter.h"
#include "engine/base/Integer.h"
#include "engine/bridge/jni/JniJavaBackend.h"

using bridgetest::LogCapture;
using bridgetest::Lookup;
using qo::QoCCAd;
using qo::QoCCUtility;

namespace {

// Class paths use slashes, the form that JNI's FindClass expects.
constexpr const char* kUtility = "qo/QoCCUtility/QoCCUtility";
constexpr const char* kAd = "qo/AdWrapper/AdWrapper";
constexpr const char* kUnitId = "ca-app-pub-1234567890123456/0987654321";

class JniBridgeTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, since the VM is created once and stays for the
    // process.
    static void SetUpTestSuite() {
        // Must come before testJniEnv, which aborts the binary when no VM has been created.
        JavaVM* vm = bridgetest::testJavaVm(BRIDGE_TEST_CLASS_PATH);
        // The callback entry lives in this executable, not in a library the VM loads: register it by hand.
        JNIEnv* env = bridgetest::testJniEnv();
        jclass adWrapper = env->FindClass(kAd);
        ASSERT_NE(adWrapper, nullptr);
        // Name and signature must match a native method declared in the Java class, or
        // RegisterNatives fails. The casts are there because JNINativeMethod has plain char*
        // fields.
        JNINativeMethod natives[] = {{const_cast<char*>("jniHandleAdmobRequestCallback"), const_cast<char*>("(I)V"),
                                      reinterpret_cast<void*>(&Java_qo_AdWrapper_AdWrapper_jniHandleAdmobRequestCallback)}};
        ASSERT_EQ(env->RegisterNatives(adWrapper, natives, 1), JNI_OK);
        // This thread does not return to Java, so the VM would not free the local reference by
        // itself.
        env->DeleteLocalRef(adWrapper);
        // Set last, so it stays null when one of the assertions above has left the function early.
        vm_ = vm;
    }

    void SetUp() override {
        // Each test gets a new backend over the same VM, with an empty list of lookups.
        recorder_ = bridgetest::installRecording(std::make_unique<sprig::JniJavaBackend>(vm_));
        bridgetest::callStaticVoid(kUtility, "reset");
        // The result is thrown away on purpose: it drops calls recorded by an earlier test. These
        // helpers talk to the VM directly, so they do not show up in the recorder.
        bridgetest::callStaticAscii(kAd, "takeCalls");
    }
    void TearDown() override {
        sprig::JavaBridge::setBackend(nullptr);
        // A pending exception would make most later JNI calls invalid, so it is reported in the
        // test that caused it instead of a later one.
        EXPECT_FALSE(bridgetest::testJniEnv()->ExceptionCheck()) << "a Java exception was left pending";
    }

    static std::string utilityCalls() { return bridgetest::callStaticAscii(kUtility, "takeCalls"); }
    static std::string adCalls() { return bridgetest::callStaticAscii(kAd, "takeCalls"); }

    static inline JavaVM* vm_ = nullptr;
    bridgetest::RecordingBackend* recorder_ = nullptr;
};

struct BridgeCall {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*run)();
    Lookup lookup;
    // Both records are compared for each row, so an empty string means that the class must not
    // have been called.
    const char* utilityRecord;  // what the Java stand-ins recorded
    const char* adRecord;
};

TEST_F(JniBridgeTest, EveryOperationLooksUpItsMethodByClassNameAndSignatureAndReachesJava) {
    const BridgeCall calls[] = {
        {"getBundleDisplayName", [] { QoCCUtility::getBundleDisplayName(); },
         {kUtility, "getAppName", "()Ljava/lang/String;"}, "getAppName\n", ""},
        {"getBundleVersion", [] { QoCCUtility::getBundleVersion(); },
         {kUtility, "getAppVersionName", "()Ljava/lang/String;"}, "getAppVersionName\n", ""},
        {"sendEmail", [] { QoCCUtility::sendEmail({"a@b.example"}, "s", "b"); },
         {kUtility, "sendEmail", "([Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"}, "sendEmail\n", ""},
        {"requestInterstitialAd", [] { QoCCAd::requestInterstitialAd(kUnitId); },
         {kAd, "jniAdmobRequestInterstitial", "(Ljava/lang/String;)V"}, "",
         "jniAdmobRequestInterstitial ca-app-pub-1234567890123456/0987654321\n"},
        {"showInterstitialAd", [] { QoCCAd::showInterstitialAd(kUnitId); },
         {kAd, "jniAdmobShowInterstitial", "(Ljava/lang/String;)V"}, "",
         "jniAdmobShowInterstitial ca-app-pub-1234567890123456/0987654321\n"},
    };
    for (const BridgeCall& call : calls) {
        SCOPED_TRACE(call.what);
        // Lookups pile up in the recorder, so they are cleared for each row. The Java records need
        // no such step, because takeCalls empties them when they are read below.
        recorder_->lookups.clear();
        LogCapture log;
        call.run();
        EXPECT_EQ(recorder_->lookups, std::vector<Lookup>{call.lookup});
        EXPECT_EQ(utilityCalls(), call.utilityRecord);
        EXPECT_EQ(adCalls(), call.adRecord);
        EXPECT_EQ(log.lines, std::vector<std::string>{});
    }
}

TEST_F(JniBridgeTest, StringResultsArriveAsUtf8IncludingChineseAndCharactersBeyondTheBasicPlane) {
    // The emoji tells UTF-8 from the modified UTF-8 of JNI's own string functions: there it would
    // be two surrogates of three bytes each, here the four bytes F0 9F 98 80 are expected.
    EXPECT_EQ(QoCCUtility::getBundleDisplayName(), "蹦蹦42 😀");
    EXPECT_EQ(QoCCUtility::getBundleVersion(), "1.0");
}

TEST_F(JniBridgeTest, RecipientsCrossAsAStringArrayInListOrder) {
    struct Case {
        std::vector<std::string> recipients;
        int count;
        const char* joined;
    };
    const Case cases[] = {
        {{"feedback@bop42.example"}, 1, "feedback@bop42.example"},
        {{"one@a.example", "two@b.example", "three@c.example"}, 3, "one@a.example|two@b.example|three@c.example"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.joined);
        QoCCUtility::sendEmail(c.recipients, "subject", "");
        EXPECT_EQ(bridgetest::staticIntField(kUtility, "lastRecipientCount"), c.count);
        EXPECT_EQ(bridgetest::staticStringFieldAscii(kUtility, "lastRecipients"), c.joined);
    }
}

TEST_F(JniBridgeTest, ChineseSubjectAndBodyReachJavaAsTheSameCharacters) {
    QoCCUtility::sendEmail({"feedback@bop42.example"}, "[蹦蹦42 V1.0] - 反馈 😀", "第一行\n二");
    EXPECT_EQ(bridgetest::staticStringFieldAscii(kUtility, "lastSubjectCodePoints"),
              "5B 8E66 8E66 34 32 20 56 31 2E 30 5D 20 2D 20 53CD 9988 20 1F600");
    EXPECT_EQ(bridgetest::staticStringFieldAscii(kUtility, "lastBodyCodePoints"), "7B2C 4E00 884C A 4E8C");
}

TEST_F(JniBridgeTest, AnEmptyRecipientListMakesNoLookupNoCallAndNoLogLine) {
    LogCapture log;
    QoCCUtility::sendEmail({}, "subject", "body");
    // Both ends are checked: nothing was asked of the backend and nothing was recorded in Java.
    EXPECT_TRUE(recorder_->lookups.empty());
    EXPECT_EQ(utilityCalls(), "");
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(JniBridgeTest, TheRequestCallbackFromJavaReachesTheNotificationCentre) {
    std::vector<int> received;
    // Only the address is used, as the key under which the observer is added and later removed.
    int owner = 0;
    sprig::NotificationCenter::getInstance().addObserver(&owner, "QO_CC_EVENT_AD_REQUEST_RESULT",
                                                         [&](sprig::Ref* object) {
                                                             auto* value = dynamic_cast<sprig::Integer*>(object);
                                                             // 12345 marks a notification whose object is null or
                                                             // not an Integer. Neither expected value equals it,
                                                             // so such a case fails the comparison.
                                                             received.push_back(value ? value->getValue() : 12345);
                                                         });
    LogCapture log;
    // Java calls back into the native method registered in SetUpTestSuite, which logs the value
    // and posts the notification. That has to happen within this call, as the observer is removed
    // right after. The second value shows that a negative result keeps its sign.
    bridgetest::callStaticVoidInt(kAd, "deliverRequestResult", 1);
    bridgetest::callStaticVoidInt(kAd, "deliverRequestResult", -3);
    // The observer refers to received on this stack frame, so it must be gone before the test
    // returns.
    sprig::NotificationCenter::getInstance().removeAllObservers(&owner);

    EXPECT_EQ(received, (std::vector<int>{1, -3}));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"AD, handleRequestCallback: 1", "AD, handleRequestCallback: -3"}));
}

TEST_F(JniBridgeTest, AMethodWithAnotherSignatureIsNotFoundAndLeavesNoJavaException) {
    // Three ways to miss: a known name with another signature, an unknown name, and an unknown
    // class.
    EXPECT_EQ(sprig::JavaBridge::findStaticMethod(kUtility, "getAppVersionName", "(Ljava/lang/String;)Ljava/lang/String;"),
              nullptr);
    EXPECT_EQ(sprig::JavaBridge::findStaticMethod(kUtility, "getAppVersion", "()Ljava/lang/String;"), nullptr);
    EXPECT_EQ(sprig::JavaBridge::findStaticMethod("qo/Missing/Missing", "getAppName", "()Ljava/lang/String;"), nullptr);
    // JNI raises a Java error for a failed class or method lookup; the backend has to clear it.
    // The normal call below shows that the VM still works.
    EXPECT_FALSE(bridgetest::testJniEnv()->ExceptionCheck());
    EXPECT_EQ(QoCCUtility::getBundleVersion(), "1.0");
}

TEST_F(JniBridgeTest, AJavaExceptionIsLoggedClearedAndGivesAnEmptyResult) {
    auto method = sprig::JavaBridge::findStaticMethod(kUtility, "getAppName", "()Ljava/lang/String;");
    ASSERT_NE(method, nullptr);
    // Switched on after the lookup, so it is the call that fails and not the search for the
    // method.
    bridgetest::callStaticVoid(kUtility, "makeGetAppNameThrow");
    LogCapture log;
    EXPECT_EQ(method->callString({}), "");
    // Fatal, because lines[0] is read next.
    ASSERT_EQ(log.lines.size(), 1u);
    // rfind with position 0 tests for a prefix, so what follows the exception's class name is left
    // open.
    EXPECT_EQ(log.lines[0].rfind("BRIDGE: qo/QoCCUtility/QoCCUtility.getAppName threw java.lang.IllegalStateException", 0),
              0u)
        << log.lines[0];
    EXPECT_FALSE(bridgetest::testJniEnv()->ExceptionCheck());
}

TEST_F(JniBridgeTest, AnotherThreadIsAttachedForItsOwnLookups) {
    std::string version;
    // A JNIEnv is valid only on its own thread, so the one from the main thread cannot serve here;
    // the backend has to attach the worker to the VM.
    std::thread worker([&] { version = QoCCUtility::getBundleVersion(); });
    // join comes before the read of version, which makes the worker's write visible here without a
    // lock.
    worker.join();
    EXPECT_EQ(version, "1.0");
    EXPECT_EQ(utilityCalls(), "getAppVersionName\n");
}

}  // namespace
