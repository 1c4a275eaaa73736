"""The balance parameters (read from BALANCE.md) and the curves built on them."""
import os
import re

BALANCE_NOTE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "BALANCE.md")

NORMAL_STAGES = 150


def read_tables(path=BALANCE_NOTE):
    """Every table of the note as {first header cell: [row cells]}, numbers as floats."""
    tables, current = {}, None
    with open(path, encoding="utf-8") as note:
        for line in note:
            if not line.startswith("|"):
                current = None
                continue
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if current is None:
                current = tables.setdefault(cells[0], [])
            elif not re.fullmatch(r"-+", cells[0]):
                current.append([float(c) if re.fullmatch(r"-?[0-9.]+", c) else c for c in cells])
    return tables


def read_parameters(path=BALANCE_NOTE):
    """The note's "name | value" parameter table as {name: number}, plus its hero tables."""
    tables = read_tables(path)
    for needed in ("name", "star", "class", "hero"):
        if needed not in tables:
            raise SystemExit(f"{path}: no table headed '{needed}'")
    params = {row[0]: row[1] for row in tables["name"]}
    params["hero_stars"] = tables["star"]
    params["hero_classes"] = {row[0]: row[1:] for row in tables["class"]}
    params["gold_heroes"] = {row[0]: row[1] for row in tables["hero"]}
    return params


class Balance:
    """Curves of the campaign, keyed by wave-table stage number (1-150 normal, 151-300 hard)."""

    def __init__(self, params, note=BALANCE_NOTE):
        self.p = params
        self.note = note

    def __getitem__(self, name):
        if name not in self.p:
            raise SystemExit(f"{self.note}: parameter '{name}' is missing")
        return self.p[name]

    def is_hard(self, key):
        return key > NORMAL_STAGES

    def curve_position(self, key):
        """u on the growth curve; hard stages continue from hard_offset."""
        if self.is_hard(key):
            return self["hard_offset"] + (key - NORMAL_STAGES - 1)
        return key - 1

    def growth(self, key):
        u = self.curve_position(key)
        value = 1 + self["growth_linear"] * u + self["growth_square"] * u * u
        return value * (self["hard_multiplier"] if self.is_hard(key) else 1)

    def lerp(self, first, last, key):
        """A value that moves linearly over the 150 stages of one mode."""
        t = ((key - 1) % NORMAL_STAGES) / (NORMAL_STAGES - 1)
        return self[first] + (self[last] - self[first]) * t

    def enemy_hp(self, key):
        return self["enemy_hp_base"] * self.growth(key)

    def enemy_damage(self, key):
        return self["enemy_damage_base"] * self.growth(key) ** self["enemy_damage_power"]

    def enemy_count(self, stage):
        return round(self.lerp("count_first", "count_last", stage))

    def stage_exp(self, key):
        return self["exp_base"] * self.growth(key) ** self["exp_power"]

    def reward_gold(self, key):
        return self["reward_gold_base"] * self.growth(key) ** self["reward_power"]

    def enemy_level(self, key):
        """The level the game gives a wave enemy (stage / 2 + 1, hard stages counting from 151)."""
        return key // 2 + 1

    def drop_gold(self, level):
        return self["drop_a"] + self["drop_b"] * level + self["drop_c"] * level * level

    def level_gold(self, level):
        return self["level_gold_a"] + self["level_gold_b"] * level + self["level_gold_c"] * level * level

    def has_boss(self, stage):
        return stage % 5 == 0

    def has_final_boss(self, stage):
        return stage % 10 == 0
