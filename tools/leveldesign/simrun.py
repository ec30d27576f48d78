"""Runs the game's own headless simulator (isleguard-sim) on levels that may not be
written to Resources/ yet: each worker gets a private copy of the resource tree in which
only the level files are its own, linked to Resources/ for everything else."""
import json
import os
import shutil
import subprocess
import tempfile

import garage as garage_mod

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
RES = os.path.join(ROOT, "Resources")
DEFAULT_SIM = os.path.join(ROOT, "build", "release", "app", "isleguard-sim")


def sim_path():
    return os.environ.get("ISLEGUARD_SIM", DEFAULT_SIM)


class Workspace:
    """A resource tree whose ini/maps/mapN.xml files can be replaced."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="isleguard-res-")
        for name in os.listdir(RES):
            if name != "ini":
                os.symlink(os.path.join(RES, name), os.path.join(self.root, name))
        ini = os.path.join(self.root, "ini")
        os.mkdir(ini)
        for name in os.listdir(os.path.join(RES, "ini")):
            if name != "maps":
                os.symlink(os.path.join(RES, "ini", name), os.path.join(ini, name))
        maps = os.path.join(ini, "maps")
        os.mkdir(maps)
        for name in os.listdir(os.path.join(RES, "ini", "maps")):
            src = os.path.join(RES, "ini", "maps", name)
            if os.path.isdir(src):
                os.symlink(src, os.path.join(maps, name))
            else:
                shutil.copy(src, os.path.join(maps, name))

    def set_level(self, index, text):
        with open(os.path.join(self.root, "ini", "maps", f"map{index}.xml"), "w") as f:
            f.write(text)

    def close(self):
        shutil.rmtree(self.root, ignore_errors=True)


def run(index, seed, bot=None, plan=None, resources=RES, max_seconds=None, garage=None):
    """One battle; plan is the text of a plan; garage maps tower kinds to their garage
    levels (the run gets a store of its own holding them, since a battle writes its
    progress back). Returns the parsed JSON report."""
    store = garage_mod.write_store(garage or {})
    cmd = [sim_path(), "--level", str(index), "--seed", str(seed), "--report", "json",
           "--resources", resources, "--store", store]
    tmp = None
    if plan is not None:
        fd, tmp = tempfile.mkstemp(suffix=".plan")
        with os.fdopen(fd, "w") as f:
            f.write(plan)
        cmd += ["--plan", tmp]
    else:
        cmd += ["--bot", bot or "none"]
    if max_seconds is not None:
        cmd += ["--max-seconds", str(max_seconds)]
    try:
        p = subprocess.run(cmd, capture_output=True, text=True, check=False)
    finally:
        os.unlink(store)
        if tmp:
            os.unlink(tmp)
    if p.returncode != 0:
        raise RuntimeError(f"{' '.join(cmd)}: exit {p.returncode}: {p.stderr[-300:]}")
    return json.loads(p.stdout)


def plan_of(report):
    """The actions of a run as a plan that replays it."""
    return "".join(a["plan"] + "\n" for a in report["actions"])
