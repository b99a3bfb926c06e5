#pragma once
// A climb as the world board knows it, and the words the game and the score server exchange about it.
//
// What is sent is exactly what replays the run (the game's version, the seed, the recorded input) and the
// name it was signed with; the key is a random id the game draws once per climb, so a climb sent again
// after an answer was lost is recognised by the server and counted once.
#include <string>
#include <vector>

#include "engine/net/HttpClient.h"

struct Climb {
    std::string key;
    std::string version;
    long long seed = 0;
    std::string input;
    std::string name;
    int score = 0;  // what the settlement screen showed; the server replays and keeps its own
};

// The answer to a sent climb.
struct ClimbAnswer {
    enum class Kind {
        Accepted,  // on the board: rank, total and the server's id are known
        Refused,   // the server will never take it (bad input, another version): drop it
        Later,     // not reached, busy or failing: keep it for a later start
    };
    Kind kind = Kind::Later;
    int score = 0;
    int rank = 0;
    int total = 0;  // 0 when the server did not say
    std::string id;
    std::string reason;
};

// One line of the world board.
struct WorldEntry {
    int rank = 0;
    std::string name;
    int score = 0;
    std::string id;
};

struct WorldBoard {
    std::vector<WorldEntry> best;
    std::vector<WorldEntry> around;  // the neighbourhood of the player's climb, empty when not asked for
    int total = 0;                   // climbs on the board, 0 when the server did not say
};

// A random key of 32 hex digits, from the system's entropy (never the game's seeded generator).
std::string newClimbKey();

// The body of POST /api/climbs.
std::string climbRequestBody(const Climb& climb);
ClimbAnswer readClimbAnswer(const sprig::HttpResponse& response);

// GET /api/board's answer ({"climbs": [{"rank", "id", "name", "score"}...]}) into `out.best`. False with
// a reason when it is not one.
bool readWorldBoard(const std::string& body, WorldBoard& out, std::string& error);

// GET /api/climbs/ID's answer: the seed, input, name and score of a climb to watch.
bool readWatchedClimb(const std::string& body, Climb& out, std::string& error);

// The store's form of the climbs not sent yet (a JSON array); bad text reads as no climbs.
std::string writeClimbList(const std::vector<Climb>& climbs);
std::vector<Climb> readClimbList(const std::string& text);

// "4567" -> "4,567".
std::string groupedNumber(int n);
