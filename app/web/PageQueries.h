#pragma once
// What a test on the page may ask the running game (through Module.ccall):
//   isleguard_store_value(key)  the stored value as text, "" when not stored
//   isleguard_towers()          the battle's towers as JSON [{"name", "x", "y"}]
// Read-only: they change nothing in the game.
