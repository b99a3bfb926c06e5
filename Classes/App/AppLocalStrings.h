#pragma once
// The game's string table in English and Chinese, registered at start-up.

class AppLocalStrings {
public:
    // Empties the shared registry and registers every text, English before Chinese for each key.
    static void init();
};
