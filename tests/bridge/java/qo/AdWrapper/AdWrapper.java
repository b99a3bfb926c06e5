package qo.AdWrapper;

// The JVM stand-in for the Android build's AdWrapper: records requests and shows, and reports a request
// result through the native callback the way the real class does when AdMob answers.
public class AdWrapper {
    public static StringBuilder calls = new StringBuilder();

    public static void jniAdmobRequestInterstitial(String unitId) {
        calls.append("jniAdmobRequestInterstitial ").append(unitId).append('\n');
    }

    public static void jniAdmobShowInterstitial(String unitId) {
        calls.append("jniAdmobShowInterstitial ").append(unitId).append('\n');
    }

    public static native void jniHandleAdmobRequestCallback(int result);

    public static void deliverRequestResult(int result) {
        jniHandleAdmobRequestCallback(result);
    }

    public static String takeCalls() {
        String taken = calls.toString();
        calls.setLength(0);
        return taken;
    }
}
