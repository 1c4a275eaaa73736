"""The item table: crafting ingredients and the equipment made from them."""

# id: drop survival ratio, selling gold, name_en, name_ko
INGREDIENTS = {
    "wood": (0.9, 10, "Wood", "나무"),
    "slime_jelly": (0.8, 12, "Slime Jelly", "슬라임 젤리"),
    "leather": (0.8, 15, "Leather", "가죽"),
    "feather": (0.7, 15, "Feather", "깃털"),
    "bone_dust": (0.6, 25, "Bone Dust", "뼛가루"),
    "iron_ore": (0.6, 30, "Iron Ore", "철광석"),
    "frost_stone": (0.4, 50, "Frost Stone", "서리 돌"),
    "crystal": (0.4, 60, "Crystal", "수정"),
    "fire_stone": (0.3, 80, "Fire Stone", "불꽃 돌"),
    "dragon_scale": (0.1, 200, "Dragon Scale", "용의 비늘"),
}

# id: slot, damage, hp, speed, selling gold, recipe, name_en, name_ko
EQUIPMENT = {
    "wooden_sword": ("melee", 3, 0, 0, 40, ["wood:3"], "Wooden Sword", "나무 검"),
    "iron_sword": ("melee", 12, 0, 0, 200, ["iron_ore:5", "wood:2", "leather:2"], "Iron Sword", "강철 검"),
    "flame_blade": ("melee", 40, 0, 0, 900, ["iron_sword:1", "fire_stone:5", "crystal:3"], "Flame Blade", "화염의 검"),
    "short_bow": ("range", 3, 0, 0, 40, ["wood:3", "feather:2"], "Short Bow", "짧은 활"),
    "long_bow": ("range", 10, 0, 0, 200, ["wood:5", "feather:5", "leather:2"], "Long Bow", "장궁"),
    "storm_bow": ("range", 35, 0, 0, 900, ["long_bow:1", "crystal:4", "frost_stone:3"], "Storm Bow", "폭풍의 활"),
    "oak_staff": ("wizard", 3, 0, 0, 40, ["wood:4", "slime_jelly:2"], "Oak Staff", "참나무 지팡이"),
    "crystal_staff": ("wizard", 12, 0, 0, 250, ["oak_staff:1", "crystal:4", "bone_dust:3"], "Crystal Staff", "수정 지팡이"),
    "dragon_staff": ("wizard", 40, 0, 0, 1000, ["crystal_staff:1", "dragon_scale:3", "fire_stone:3"], "Dragon Staff", "용의 지팡이"),
    "leather_armor": ("armor", 0, 30, 0, 50, ["leather:4"], "Leather Armor", "가죽 갑옷"),
    "iron_armor": ("armor", 0, 120, 0, 250, ["leather_armor:1", "iron_ore:6", "leather:3"], "Iron Armor", "강철 갑옷"),
    "dragon_armor": ("armor", 0, 400, 0, 1200, ["iron_armor:1", "dragon_scale:4", "frost_stone:3"], "Dragon Armor", "용비늘 갑옷"),
    "leather_boots": ("boots", 0, 0, 5, 40, ["leather:3"], "Leather Boots", "가죽 장화"),
    "swift_boots": ("boots", 0, 0, 10, 200, ["leather_boots:1", "feather:6", "slime_jelly:4"], "Swift Boots", "날쌘 장화"),
    "wind_boots": ("boots", 0, 0, 20, 800, ["swift_boots:1", "crystal:3", "dragon_scale:2"], "Wind Boots", "바람의 장화"),
}


def _item(iid, kind, slot, damage, hp, speed, gold, recipe, ratio, name_en, name_ko):
    return {"id": iid, "type": kind, "show": 1, "slot": slot, "damage": damage, "hp": hp,
            "speed": speed, "gold": gold, "ingredient": recipe, "ratio": ratio,
            "name_en": name_en, "name_ko": name_ko}


def build(names):
    listed = names["items"]
    if set(INGREDIENTS) != set(listed["ingredients"]) or set(EQUIPMENT) != set(listed["equipment"]):
        raise SystemExit("items and tools/content-names/names.json disagree")
    table = {}
    for iid, (ratio, gold, name_en, name_ko) in INGREDIENTS.items():
        # "none:0" marks an item without a recipe.
        table[iid] = _item(iid, "ingredient", "none", 0, 0, 0, gold, ["none:0"], ratio, name_en, name_ko)
    for iid, (slot, damage, hp, speed, gold, recipe, name_en, name_ko) in EQUIPMENT.items():
        table[iid] = _item(iid, "equip", slot, damage, hp, speed, gold, recipe, 0, name_en, name_ko)
    return {"item": table}
