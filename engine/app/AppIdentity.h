#pragma once
// Who the running application is, as the engine needs to know it: the name its messages on stderr start
// with, its window's title, the folder its saved files go to, its store's file, and where its shipped
// files are looked for. The program fills it in and hands it to the runner with the run's options; the
// engine itself names no application, so the defaults below are the engine's own placeholders.
#include <string>

namespace sprig {

struct AppIdentity {
    std::string name = "sprig";                // stderr prefix ("<name>: bad frame size ...") and --help
    std::string title = "sprig";               // the window's title and its message boxes'
    std::string dataFolder = "sprig";          // under $XDG_DATA_HOME, else ~/.local/share
    std::string storeFile = "store.sqlite";    // in the data folder (or --data-dir)
    std::string resourcesVariable;             // environment variable naming the asset root; empty: none
    std::string installedResources;            // asset root relative to the program's folder; empty: none
    std::string sourceResources;               // the source tree's asset root, last resort; empty: none
};

}  // namespace sprig
