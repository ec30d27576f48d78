#pragma once
// Text constants shared by every module: paths, object ids, XML keys, interface
// text keys and stored-data keys. The values are fixed; data files and the
// player's stored progress depend on them.
#include <string>

// Layout scale of every length given in design units.
extern float DesignScale;

// Paths and file keys.
inline const std::string kLevelFilePrefix = "ini/maps/map";
inline const std::string kMusicMenu = "audio/music/track0.ogg";
inline const std::string kMusicGame = "audio/music/game0.ogg";
inline const std::string kImageSquare = "images/square.png";
inline const std::string kXmlBulletPos = "bulletpos";

// Object ids: class registry keys, catalogue keys and damage statistics keys.
inline const std::string kIdInfantry = "infantry";
inline const std::string kIdInfantrySecond = "infantrysecond";
inline const std::string kIdMarine = "marine";
inline const std::string kIdBeret = "beret";
inline const std::string kIdRotorplane0 = "rotorplane0";
inline const std::string kIdRotorplane1 = "rotorplane1";
inline const std::string kIdRotorplane2 = "rotorplane2";
inline const std::string kIdCar0 = "car0";
inline const std::string kIdCar1 = "car1";
inline const std::string kIdCar2 = "car2";
inline const std::string kIdTank = "tank";
inline const std::string kIdTank0 = "tank0";
inline const std::string kIdTank1 = "tank1";
inline const std::string kIdTank2 = "tank2";
inline const std::string kIdPlane = "plane";
inline const std::string kIdAckAck = "ackack";
inline const std::string kIdFlareGun = "flaregun";
inline const std::string kIdFireGun = "firegun";
inline const std::string kIdTesla = "tesla";
inline const std::string kIdLaser = "laser";
inline const std::string kIdNitrogen = "nitrogen";

// Interface text keys (also the English texts).
inline const std::string kTextExit = "Exit";
inline const std::string kTextResume = "Resume";
inline const std::string kTextRestart = "Restart";
inline const std::string kTextBack = "Back";
inline const std::string kTextClose = "Close";
inline const std::string kTextCancel = "Cancel";
inline const std::string kTextBuy = "Buy";
inline const std::string kTextGame = "Game";
inline const std::string kTextGarage = "Garage";
inline const std::string kTextTapToContinue = "Tap to continue";
inline const std::string kTextTapForClose = "Tap for close";
inline const std::string kTextCongratulations = "Congratulations";
inline const std::string kTextBadLuck = "Bad luck";
inline const std::string kTextScored = "Scored";
inline const std::string kTextSpent = "Spent";
inline const std::string kTextGreatestDamage = "Greatest damage";
inline const std::string kTextGarageDesc = "garage_desc";
inline const std::string kTextMapDesc = "map_desc";
inline const std::string kTextLevelNotPlayable = "level_not_playable";
inline const std::string kTextWave = "Wave";
inline const std::string kTextLevels = "Levels";
inline const std::string kTextIsland = "Island";
inline const std::string kTextLocation = "Location";

// Stored-data keys; their layout belongs to UserData.
inline const std::string kUserLevelPrefix = "level_";
inline const std::string kUserComplite = "complite";
inline const std::string kUserScore = "score";
inline const std::string kUserLevelPassed = "level_passed";
inline const std::string kUserCompliteYes = "compliteyes";
inline const std::string kUserSoundEnabled = "sound_enabled";
inline const std::string kUserMusicEnabled = "music_enabled";
inline const std::string kUserTowerUpgradeLevel = "tower_upgradelevel_";
