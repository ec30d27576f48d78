"""Hardness of each level (health per coin the player can have spent) and its start-money factor, set by tune.py."""
TUNING = {}
