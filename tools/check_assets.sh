#!/bin/sh
# Lists every picture, frame and sound the game loads that Resources/ lacks; exit status 1 if any.
#   tools/check_assets.sh [Resources dir]
res=${1:-$(cd "$(dirname "$0")/.." && pwd)/Resources}
img=$res/image/JumpGame
missing=0
need_frames() {  # atlas frame...
  atlas=$1; shift
  [ -f "$img/$atlas.plist" ] && [ -f "$img/$atlas.pvr.ccz" ] || { echo "missing atlas JumpGame/$atlas"; missing=1; return; }
  for f in "$@"; do
    grep -q "<key>$f.png</key>" "$img/$atlas.plist" || { echo "missing frame $f.png in JumpGame/$atlas.plist"; missing=1; }
  done
}
hero="heroJumpWithMouth heroJump heroDropWithMouth heroDrop heroCircleWithMouth heroCircle"
need_frames GameObject $hero normalBoard blankBoard boardLeft boardRight moveBoard smoke cloudBoard0 cloudBoard1 \
  mushroom0 mushroom1 mushroom2 crab0 crab1 bird0 bird1 bird2 smallMouth itemBg dragonFlyItem wingItem defenceBall \
  dragonFlyColumn dragonFlyLeaf wing wing1 wingIcon topBg pauseMenu itemCircle continue restart backMenu exitIcon downArrow \
  recordFlag
need_frames SettleLayer string rotateLight balloon balloonEye score-en score-zh settleBoard small42 enterNameDialog \
  comfirmBtn-en comfirmBtn-zh closeBtn editBg
need_frames GameUI $hero title42 titleMouth startTitle boardTitle string settingsTitle four two b_bop o_bop p_bop \
  bop-zh ok-zh settingBoard gameVersion Icon-120 settleBoard accelerometerIcon musicIcon effectIcon LanguageIcon \
  SuggestIcon EvaluationIcon onSwitchBg offSwitchBg switchItem settingBack small42 recordFlag
for f in bg bg0 bg1 bg2 light accelerateTip arrowKeyTip sliderTrack sliderProgress sliderThumb; do
  [ -f "$img/$f.png" ] || { echo "missing image JumpGame/$f.png"; missing=1; }
done
for s in game_bg.mp3 home_bg.mp3 score_bg.wav start_game.wav button.wav crabEffect.wav bird.wav normalBoard.wav \
  mushroom.wav monsterDie.wav cloudBoard.wav confirmScore.wav defenceBall.wav die.wav dragonFly.wav mouthOut.wav \
  wing.wav square.wav; do
  [ -f "$res/sound/$s" ] || { echo "missing sound $s"; missing=1; }
done
[ $missing = 0 ] && echo "check_assets: every name is present"
exit $missing
