#pragma once
// The record to beat: a small flag at the side of the world, planted where a climbing hero's score
// reaches the best one on the board, so the hero passes it just as the score does. Beside it a caption
// says what it marks: "1st", the best score and its name. It is planted once when the world is built;
// nothing in play reads or moves it.
namespace sprig {
class Node;
class Sprite;
}  // namespace sprig

namespace RecordFlag {

constexpr int kTag = 105;
constexpr int kCaptionTag = 1;  // the caption, a child of the flag

// The world height at which a climbing hero's score becomes `score`: the world scrolls once the hero is
// above the middle of the screen, and the score is half the height scrolled.
float heightOfScore(int score, float visibleHeight);

// Plants the flag in `world` for the board's best score and returns it; none while the board is empty.
sprig::Sprite* plant(sprig::Node* world, float visibleHeight);

}  // namespace RecordFlag
