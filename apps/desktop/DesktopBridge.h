#pragma once
// The desktop program's Java side: native stand-ins for the static methods of the Android build's
// "qo/QoCCUtility/QoCCUtility" and "qo/AdWrapper/AdWrapper", installed as the bridge's host backend.
#include <string>
#include <vector>

namespace sprig {
class Platform;
}

// Installs the host backend with the application's name and version (build settings), the feedback
// mail as a mailto: link opened through `platform`, and log-only ad methods (the desktop has no ads).
// `platform` must outlive the bridge; with null, mails are only logged.
void registerDesktopBridge(sprig::Platform* platform);

// "mailto:" + recipients joined by "," + "?subject=" + subject + "&body=" + body, each field
// percent-encoded as UTF-8 so that no field can add a header or change the scheme.
std::string buildMailtoUrl(const std::vector<std::string>& recipients, const std::string& subject,
                           const std::string& body);
