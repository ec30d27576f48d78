"""Per level: health (of 20) for one, two and three stars. Set by fit_stars.py."""
STARS = {}
