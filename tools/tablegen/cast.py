"""The character table: heroes, the hero's looks and costumes, NPCs, enemies, towers."""

# Hero base stats by star and the class factors come from BALANCE.md ("Heroes"): star rows are
# star, hp, damage, spawn cost, spawn cooldown; class rows are hp factor, damage factor, attack
# interval s, range px, speed, knock-back chance.
DRAGON_DAMAGE = 1.2
DRAGON_INTERVAL = 2.4
DRAGON_RANGE = 320
EXTRA_SPAWN_COST = {"healer": 2, "flying": 2}

# Enemies: the game doubles their attack interval (and shortens it for archers and wizards);
# their range is the reach of the attack check. class: attack_speed, range px, speed
ENEMY_CLASS = {
    "melee": (0.9, 110, 33),
    "archer": (1.2, 560, 30),
    "wizard": (1.5, 850, 25),
    "flying": (1.0, 280, 40),
}
CHAMPION = (1.0, 140, 22)

# The player's hero and its looks stand back and fire at up to 1000 px.
HERO_LOOK_RANGE = 1000

# id: star, skill, name_en, name_ko (gold prices: BALANCE.md, "Recruiting for gold")
HEROES = {
    "aria": (3, "laser", "Aria", "아리아"),
    "katie": (4, "laser", "Katie", "케이티"),
    "ava": (5, "laser", "Ava", "에바"),
    "peter": (2, "slash", "Peter", "피터"),
    "bruno": (1, "pitchfork", "Bruno", "브루노"),
    "tobin": (1, "spear", "Tobin", "토빈"),
    "greta": (2, "axe", "Greta", "그레타"),
    "harold": (3, "hammer", "Harold", "해럴드"),
    "sigrid": (4, "sword", "Sigrid", "시그리드"),
    "rowan": (5, "flame_blade", "Rowan", "로완"),
    "kaiser": (6, "holy_blade", "Kaiser", "카이저"),
    "lina": (1, "arrow", "Lina", "리나"),
    "finn": (2, "longbow", "Finn", "핀"),
    "mira": (3, "multi_shot", "Mira", "미라"),
    "oswin": (4, "crossbow", "Oswin", "오즈윈"),
    "selene": (5, "moon_arrow", "Selene", "셀린"),
    "milo": (1, "fireball", "Milo", "마일로"),
    "nora": (2, "frost", "Nora", "노라"),
    "cedric": (3, "spark", "Cedric", "세드릭"),
    "ivy": (4, "vines", "Ivy", "아이비"),
    "merlin": (6, "thunder", "Merlin", "멀린"),
    "clara": (2, "heal", "Clara", "클라라"),
    "poppy": (3, "herbs", "Poppy", "포피"),
    "seraph": (5, "heal_all", "Seraph", "세라프"),
    "pip": (1, "peck", "Pip", "핍"),
    "gale": (3, "wind", "Gale", "게일"),
    "ember_dragon": (5, "flame", "Ember Dragon", "불꽃 드래곤"),
    "frost_dragon": (6, "flame", "Frost Dragon", "서리 드래곤"),
    "lucy": (2, "arrow", "Lucy", "루시"),
    "borin": (3, "hammer", "Borin", "보린"),
    "sage_oak": (3, "herbs", "Sage Oak", "떡갈나무 현자"),
}

# Costumes: star, skill, gem price, hp bonus, damage bonus, name_en, name_ko
COSTUMES = {
    "hannah": (4, "water", 60, 60, 3, "Sailor Hannah", "세일러 한나"),
    "serena": (4, "frost", 100, 120, 5, "Snow Princess Serena", "눈의 공주 세레나"),
    "ellie": (5, "violet", 150, 200, 8, "Night Witch Ellie", "밤의 마녀 엘리"),
    "kaylee": (5, "vines", 200, 300, 12, "Ranger Kaylee", "숲지기 케일리"),
}

ENEMY_NAMES = {
    "rat_soldier": ("Rat Soldier", "쥐 병사"),
    "slime": ("Slime", "슬라임"),
    "rat_archer": ("Rat Archer", "쥐 궁수"),
    "bat": ("Bat", "박쥐"),
    "rat_shaman": ("Rat Shaman", "쥐 주술사"),
    "king_slime": ("King Slime", "킹 슬라임"),
    "goblin": ("Goblin", "고블린"),
    "wolf": ("Wolf", "늑대"),
    "goblin_archer": ("Goblin Archer", "고블린 궁수"),
    "hornet": ("Hornet", "왕말벌"),
    "goblin_shaman": ("Goblin Shaman", "고블린 주술사"),
    "treant": ("Treant", "트렌트"),
    "skeleton": ("Skeleton", "해골 전사"),
    "scorpion": ("Scorpion", "사막 전갈"),
    "skeleton_archer": ("Skeleton Archer", "해골 궁수"),
    "vulture": ("Vulture", "대머리수리"),
    "mummy_priest": ("Mummy Priest", "미라 사제"),
    "sand_golem": ("Sand Golem", "모래 골렘"),
    "yeti": ("Yeti", "예티"),
    "penguin_knight": ("Penguin Knight", "펭귄 기사"),
    "ice_archer": ("Ice Archer", "얼음 궁수"),
    "ice_bat": ("Ice Bat", "얼음 박쥐"),
    "ice_witch": ("Ice Witch", "얼음 마녀"),
    "frost_giant": ("Frost Giant", "서리 거인"),
    "dark_knight": ("Dark Knight", "암흑 기사"),
    "orc": ("Orc", "오크"),
    "dark_archer": ("Dark Archer", "암흑 궁수"),
    "imp": ("Imp", "임프"),
    "dark_lord": ("Dark Lord", "암흑 군주"),
    "demon_king": ("Demon King", "마왕"),
}

# Towers and decorations: hp, size, name_en, name_ko
OTHERS = {
    "tower_30": (100, 70, "Watchtower", "망루"),
    "enemy_tower": (500, 70, "Enemy Tower", "적의 탑"),
    "statue_stone": (300, 60, "Stone Idol", "돌 석상"),
    "statue_gold": (800, 60, "Golden Idol", "황금 석상"),
    "butterfly": (10, 20, "Butterfly", "나비"),
}

SMALL = {"slime", "bat", "hornet", "imp", "ice_bat", "penguin_knight", "pip", "butterfly"}
REGION_ORDER = ["meadow", "forest", "desert", "snow", "castle"]
# Enemy table stats are those of the middle stage of their region (stage maps may place them
# without values of their own).
REGION_MIDDLE_STAGE = {region: 15 + 30 * i for i, region in enumerate(REGION_ORDER)}


def _size(cid, role):
    if role == "champion":
        return 62
    if role == "decor":
        return 20
    return 38 if cid in SMALL else 45


def _num(value):
    """Whole numbers are written without a fraction."""
    value = round(value, 3)
    return int(value) if value == int(value) else value


def _entry(cid, cls, name_en, name_ko, hp, damage, attack_speed, attack_range, speed, knockback, size):
    return {
        "id": cid, "class": cls, "name_en": name_en, "name_ko": name_ko,
        "hp": int(round(hp)), "damage": int(round(damage)),
        "attack_speed": _num(attack_speed), "attack_range": _num(attack_range),
        "speed": _num(speed), "knockback": _num(knockback), "size": size,
        "width": int(size * 1.8), "height": int(size * 2.6),
        "sprite": cid, "json": cid,
    }


def _finish(entry, skill="", star=1, spawn_cost=0, spawn_regen=1, price=0, gold=0,
            gacha=0, costume=0, playable=0, dragon=0):
    entry.update({"skill": skill, "star": star, "spawn_cost": spawn_cost, "spawn_regen": spawn_regen,
                  "price": price, "gold": gold, "gacha": gacha, "costume": costume,
                  "playable": playable, "dragon": dragon})
    return entry


def _hero(name, balance):
    cid, cls, role = name["id"], name["class"], name["role"]
    star, skill, name_en, name_ko = HEROES[cid]
    gold = int(balance["gold_heroes"].get(cid, 0))
    _, star_hp, star_damage, star_cost, star_cooldown = balance["hero_stars"][star - 1]
    hp_f, dmg_f, interval, reach, speed, knockback = balance["hero_classes"][cls]
    dragon = name.get("dragon", 0)
    damage = star_damage * dmg_f * (DRAGON_DAMAGE if dragon else 1)
    if dragon:
        interval, reach = DRAGON_INTERVAL, DRAGON_RANGE
    if role == "hero_look":
        reach, interval = HERO_LOOK_RANGE, 3.0
    entry = _entry(cid, cls, name_en, name_ko, star_hp * hp_f, damage, interval, reach,
                   speed, max(0.05, knockback - 0.02 * (star - 1)), _size(cid, role))
    cost = int(star_cost) + EXTRA_SPAWN_COST.get(cls, 0)
    price = 0 if role == "hero_look" else 10 * star * star
    return _finish(entry, skill, star, cost, int(star_cooldown), price, gold,
                   gacha=1 if role == "hero" and cid != "peter" else 0,
                   playable=1, dragon=dragon)


def _costume(name):
    cid = name["id"]
    star, skill, price, hp, damage, name_en, name_ko = COSTUMES[cid]
    entry = _entry(cid, "wizard", name_en, name_ko, hp, damage, 3.0, HERO_LOOK_RANGE, 28, 0.3, 45)
    return _finish(entry, skill, star, price=price, costume=1)


def _enemy(name, balance):
    cid, cls, role, region = name["id"], name["class"], name["role"], name["region"]
    tier = REGION_ORDER.index(region) + 1
    stage = REGION_MIDDLE_STAGE[region]
    attack_speed, reach, speed = CHAMPION if role == "champion" else ENEMY_CLASS[cls]
    hp = balance.enemy_hp(stage) * (balance["boss_hp"] if role == "champion" else 1)
    damage = balance.enemy_damage(stage) * (balance["boss_damage"] if role == "champion" else 1)
    name_en, name_ko = ENEMY_NAMES[cid]
    entry = _entry(cid, cls, name_en, name_ko, hp, damage, attack_speed, reach, speed, 0, _size(cid, role))
    return _finish(entry, star=min(6, tier + (1 if role == "champion" else 0)))


def _other(name):
    cid, cls = name["id"], name["class"]
    hp, size, name_en, name_ko = OTHERS[cid]
    moving = cls != "statue"
    entry = _entry(cid, cls, name_en, name_ko, hp, 0, 100 if not moving else 3.0, 0,
                   12 if moving else 0, 0, size)
    return _finish(entry)


ROLE_ORDER = ["hero_look", "hero", "npc", "costume", "enemy", "wizard", "champion", "tower", "decor"]


def build(names, balance):
    """{"character": {...}} in roster order: the hero's looks, heroes, NPCs, costumes, enemies."""
    known = set(HEROES) | set(COSTUMES) | set(ENEMY_NAMES) | set(OTHERS)
    unknown_priced = set(balance["gold_heroes"]) - set(HEROES)
    if unknown_priced:
        raise SystemExit(f"{balance.note}: gold prices for unknown heroes {sorted(unknown_priced)}")
    listed = {n["id"] for n in names["characters"]}
    if known != listed:
        raise SystemExit("cast and tools/content-names/names.json disagree: "
                         f"not listed {sorted(known - listed)}, no stats {sorted(listed - known)}")
    table = {}
    for role in ROLE_ORDER:
        for name in (n for n in names["characters"] if n["role"] == role):
            if role in ("hero_look", "hero", "npc"):
                entry = _hero(name, balance)
            elif role == "costume":
                entry = _costume(name)
            elif role in ("enemy", "wizard", "champion"):
                entry = _enemy(name, balance)
            else:
                entry = _other(name)
            table[entry["id"]] = entry
    return {"character": table}
