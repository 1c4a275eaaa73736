"""The wave table: stages 1-150 and their hard-mode values 151-300."""
from balance import NORMAL_STAGES

STAGES_PER_REGION = 30

# Region rosters: two fighters, archer, flyer, wizard, champion (see names.json).
REGIONS = [
    ("meadow", "rat_soldier", "slime", "rat_archer", "bat", "rat_shaman", "king_slime"),
    ("forest", "goblin", "wolf", "goblin_archer", "hornet", "goblin_shaman", "treant"),
    ("desert", "skeleton", "scorpion", "skeleton_archer", "vulture", "mummy_priest", "sand_golem"),
    ("snow", "yeti", "penguin_knight", "ice_archer", "ice_bat", "ice_witch", "frost_giant"),
    ("castle", "dark_knight", "orc", "dark_archer", "imp", "dark_lord", "demon_king"),
]
REGION_INGREDIENTS = [
    ("wood", "slime_jelly"), ("leather", "feather"), ("bone_dust", "iron_ore"),
    ("frost_stone", "crystal"), ("fire_stone", "dragon_scale"),
]

# Where in a region (0-based stage within it) each part of the roster joins the waves.
ARCHERS_FROM, SECOND_FIGHTER_FROM, FLYERS_FROM, WIZARD_FROM, REPEAT_FROM = 2, 4, 8, 14, 15
PREVIOUS_REGION_UNTIL = 6


def region_of(stage):
    return (stage - 1) // STAGES_PER_REGION


def story_stages(balance, count):
    first, every = int(balance["story_first"]), int(balance["story_every"])
    return {first + every * i: f"episode_{i + 1:02d}" for i in range(count)}


def _composition(stage, balance):
    """("id:count" list, mul) giving about the stage's enemy count."""
    region = region_of(stage)
    k = (stage - 1) % STAGES_PER_REGION
    _, fighter, second, archer, flyer, wizard, _ = REGIONS[region]
    total = balance.enemy_count(stage)
    air = round(total * 0.12) if k >= FLYERS_FROM else 0
    wizards = 1 if k >= WIZARD_FROM else 0
    mul = 2 if k >= REPEAT_FROM else 1
    ground = max(mul, round((total - air - wizards) / mul))
    archers = round(ground * 0.25) if k >= ARCHERS_FROM else 0
    seconds = round(ground * 0.3) if k >= SECOND_FIGHTER_FROM else 0
    veterans = min(2, ground - archers - seconds - 1) if region > 0 and k < PREVIOUS_REGION_UNTIL else 0
    fighters = ground - archers - seconds - veterans
    parts = [(fighter, fighters), (archer, archers), (second, seconds)]
    if veterans > 0:
        parts.append((REGIONS[region - 1][1], veterans))
    parts += [(flyer, air), (wizard, wizards)]
    return [f"{cid}:{n}" for cid, n in parts if n > 0], mul


def _ingredient(stage, balance):
    if stage % int(balance["random_ingredient_every"]) == 0:
        return "random"
    return REGION_INGREDIENTS[region_of(stage)][stage % 2]


def _values(key, balance):
    """The strength and reward values a stage key carries (hard keys read these in hard mode)."""
    hp, damage = balance.enemy_hp(key), balance.enemy_damage(key)
    hard = balance.is_hard(key)
    # A champion's whole army is stronger: the stages where the player is meant to lose once.
    if balance.has_final_boss((key - 1) % NORMAL_STAGES + 1):
        hp *= balance["final_stage_hp"]
        line = ("hard_final_stage_damage_first", "hard_final_stage_damage_last") if hard else \
            ("final_stage_damage_first", "final_stage_damage_last")
        damage *= balance.lerp(*line, key)
    return {
        "exp": round(balance.stage_exp(key), 1),
        "enemy_hp": round(hp, 1),
        "enemy_damage": round(damage, 1),
        "enemy_knockback": round(balance["hard_knockback"] if hard
                                 else balance.lerp("knockback_first", "knockback_last", key), 3),
        "tower_hp": int(round(hp * balance["tower_hp"])),
        "enemy_wizard_hp": round(hp * balance["wizard_hp"], 1),
        "enemy_wizard_damage": round(damage * balance["wizard_damage"], 1),
        "reward_gold": round(balance.reward_gold(key), 1),
    }


def _entry(stage, key, balance, stories):
    region = REGIONS[region_of(stage)]
    chars, mul = _composition(stage, balance)
    values = _values(key, balance)
    gems = int(balance["gems_stage"] + balance["gems_boss"] * balance.has_boss(stage)
               + balance["gems_final"] * balance.has_final_boss(stage))
    entry = {"chars": chars, "mul": mul, "delay": round(balance.lerp("delay_first", "delay_last", stage), 2)}
    entry.update(values)
    entry["enemy_wizard"] = region[5]
    entry["reward_gem"] = gems
    if balance.has_boss(stage):
        entry.update({"boss": region[2], "boss_hp": round(values["enemy_hp"] * balance["boss_hp"], 1),
                      "boss_damage": round(values["enemy_damage"] * balance["boss_damage"], 1),
                      "boss_scale": balance["boss_scale"]})
    if balance.has_final_boss(stage):
        entry.update({"final_boss": region[6],
                      "final_boss_hp": round(values["enemy_hp"] * balance["final_boss_hp"], 1),
                      "final_boss_damage": round(values["enemy_damage"] * balance["final_boss_damage"], 1)})
    entry["ingredient"] = _ingredient(stage, balance)
    entry["story_map"] = stories.get(stage, "none")
    return entry


def build(balance, story_count):
    stories = story_stages(balance, story_count)
    waves = {}
    for key in range(1, 2 * NORMAL_STAGES + 1):
        stage = (key - 1) % NORMAL_STAGES + 1
        waves[str(key)] = _entry(stage, key, balance, stories)
    return {"wave": waves}
