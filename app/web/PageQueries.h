#pragma once
// What a test on the page may ask the running game (through Module.ccall):
//   isleguard_store_value(key)  the stored value as text, "" when not stored
//   isleguard_towers()          the battle's towers as JSON [{"name", "x", "y"}]
//   isleguard_screen()          "main", "map", "garage", "battle", "pause" or ""
//   isleguard_tutorial_hint()   the text key of the tutorial hint shown, "" when none
// Read-only: they change nothing in the game.
