"""The endless-dungeon table "infinite": nine dungeons, each matched to a stretch of the campaign."""
from balance import read_tables

# id: wave-table keys its floors span (past 150: the hard-mode curve), floors to clear,
# required dungeon, melee, archer, wizard
DUNGEONS = {
    "slime_forest": ((5, 20), 10, "none",
                     ["rat_soldier", "slime", "bat", "king_slime"], ["rat_archer"], ["rat_shaman"]),
    "forest": ((20, 45), 15, "slime_forest",
               ["goblin", "wolf", "hornet", "treant"], ["goblin_archer"], ["goblin_shaman"]),
    "goblin_castle": ((35, 60), 20, "forest",
                      ["goblin", "wolf", "orc", "treant"], ["goblin_archer"], ["goblin_shaman"]),
    "pond": ((50, 75), 20, "goblin_castle",
             ["slime", "king_slime", "penguin_knight", "hornet"], ["rat_archer", "goblin_archer"], ["ice_witch"]),
    "desert": ((65, 90), 25, "pond",
               ["skeleton", "scorpion", "vulture", "sand_golem"], ["skeleton_archer"], ["mummy_priest"]),
    "mine": ((80, 105), 30, "desert",
             ["skeleton", "orc", "bat", "sand_golem"], ["skeleton_archer", "dark_archer"], ["mummy_priest", "dark_lord"]),
    "iceland": ((95, 120), 30, "mine",
                ["yeti", "penguin_knight", "ice_bat", "frost_giant"], ["ice_archer"], ["ice_witch"]),
    "silent_forest": ((110, 150), 40, "iceland",
                      ["wolf", "treant", "imp", "dark_knight"], ["dark_archer", "goblin_archer"], ["goblin_shaman", "dark_lord"]),
    "arena": ((140, 220), 50, "silent_forest",
              ["yeti", "sand_golem", "dark_knight", "orc", "frost_giant"],
              ["dark_archer", "ice_archer", "skeleton_archer"], ["dark_lord", "ice_witch", "mummy_priest"]),
}


def _growth(first_value, last_value, floors):
    """(base, ratio) with base + floor × ratio going from first_value (floor 1) to last_value."""
    ratio = (last_value - first_value) / max(1, floors - 1)
    return round(first_value - ratio, 3), round(ratio, 3)


def _hp_scales(balance):
    """{dungeon: (hit points x on its first floor, on its clear floor)} from the note's dungeon table."""
    rows = read_tables(balance.note).get("dungeon")
    if rows is None:
        raise SystemExit(f"{balance.note}: no table headed 'dungeon'")
    scales = {row[0]: (row[1], row[2]) for row in rows}
    if set(scales) != set(DUNGEONS):
        raise SystemExit(f"{balance.note}: the dungeon table and dungeons.py disagree")
    return scales


def _entry(did, spec, placement, balance, hp_scale):
    (first, last), floors, req, melee, archer, wizard = spec
    hp = _growth(balance.enemy_hp(first) * balance["endless_hp"] * hp_scale[0],
                 balance.enemy_hp(last) * balance["endless_hp"] * hp_scale[1], floors)
    dam = _growth(balance.enemy_damage(first) * balance["endless_damage"],
                  balance.enemy_damage(last) * balance["endless_damage"], floors)
    exp = _growth(balance.stage_exp(first) / 20 * balance["endless_exp"],
                  balance.stage_exp(last) / 20 * balance["endless_exp"], floors)
    gold_first = balance.drop_gold(balance.enemy_level(first)) * balance["endless_gold"]
    gold_last = balance.drop_gold(balance.enemy_level(last)) * balance["endless_gold"]
    gold_ratio = round((gold_last - gold_first) / max(1, floors - 1), 3)
    return {
        "id": did, "show": 1, "req": req, "clear": floors,
        "spine": placement["spine"], "world_x": placement["world_x"], "world_y": placement["world_y"],
        "maps": placement["maps"], "melee": melee, "archer": archer, "wizard": wizard,
        # The game's base level is 1.5 × start_level; that is about the campaign enemy level.
        "start_level": max(1, round(balance.enemy_level(first) / 1.5)),
        "gold": max(1, int(gold_first - gold_ratio)), "gold_ratio": gold_ratio,
        "hp": hp[0], "hp_ratio": hp[1], "dam": dam[0], "dam_ratio": dam[1],
        "exp": max(1.0, exp[0]), "exp_ratio": exp[1],
    }


def build(names, balance):
    placements = {d["id"]: d for d in names["dungeons"]}
    if set(placements) != set(DUNGEONS):
        raise SystemExit("dungeons and tools/content-names/names.json disagree")
    scales = _hp_scales(balance)
    return {"infinite": {did: _entry(did, spec, placements[did], balance, scales[did]) for did, spec in DUNGEONS.items()}}
