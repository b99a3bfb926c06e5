package qo.QoCCUtility;

// The JVM stand-in for the Android build's QoCCUtility: the same static methods and signatures, with
// every call recorded so that the native side's tests can read what crossed the bridge.
public class QoCCUtility {
    public static String appName = "\u8e66\u8e6642 \ud83d\ude00";  // 蹦蹦42 and a character beyond the basic plane
    public static String versionName = "1.0";

    // One line per call: the method name, then its arguments.
    public static StringBuilder calls = new StringBuilder();
    public static int lastRecipientCount = -1;
    public static String lastRecipients = "";
    public static String lastSubjectCodePoints = "";
    public static String lastBodyCodePoints = "";

    static boolean getAppNameThrows = false;

    public static String getAppName() {
        calls.append("getAppName\n");
        if (getAppNameThrows) throw new IllegalStateException("the name is not ready");
        return appName;
    }

    public static String getAppVersionName() {
        calls.append("getAppVersionName\n");
        return versionName;
    }

    public static void sendEmail(String[] recipients, String subject, String body) {
        calls.append("sendEmail\n");
        lastRecipientCount = recipients.length;
        lastRecipients = String.join("|", recipients);
        lastSubjectCodePoints = codePoints(subject);
        lastBodyCodePoints = codePoints(body);
    }

    // The text as ASCII ("5B 8E66 1F600"), so that a check does not depend on the string conversions.
    static String codePoints(String text) {
        StringBuilder out = new StringBuilder();
        text.codePoints().forEach(c -> {
            if (out.length() > 0) out.append(' ');
            out.append(Integer.toHexString(c).toUpperCase());
        });
        return out.toString();
    }

    public static void makeGetAppNameThrow() {
        getAppNameThrows = true;
    }

    public static void reset() {
        getAppNameThrows = false;
        appName = "\u8e66\u8e6642 \ud83d\ude00";
        versionName = "1.0";
        calls.setLength(0);
        lastRecipientCount = -1;
        lastRecipients = "";
        lastSubjectCodePoints = "";
        lastBodyCodePoints = "";
    }

    public static String takeCalls() {
        String taken = calls.toString();
        calls.setLength(0);
        return taken;
    }
}
