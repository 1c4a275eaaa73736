#!/usr/bin/env python3
"""Writes Brimvale's ten data tables (Resources/datatable/*.json) from the cast, the texts and
the balance note. Deterministic: the same sources always give byte-identical files.

    python3 tools/tablegen/tablegen.py            # rewrite the tables, print the projection
    python3 tools/tablegen/tablegen.py --check    # exit 1 when the tables are not up to date
    python3 tools/tablegen/tablegen.py --out DIR  # write elsewhere
    python3 tools/tablegen/tablegen.py --note FILE --out DIR  # try a copy of BALANCE.md
"""
import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # keep the source folder free of caches

import balance as balance_mod  # noqa: E402
import campaign  # noqa: E402
import cast  # noqa: E402
import dungeons  # noqa: E402
import items  # noqa: E402
import levels  # noqa: E402
import texts_chars  # noqa: E402
import texts_chatter  # noqa: E402
import texts_story  # noqa: E402
import texts_ui  # noqa: E402

REPO = os.path.dirname(os.path.dirname(HERE))
NAMES = os.path.join(REPO, "tools", "content-names", "names.json")
DEFAULT_OUT = os.path.join(REPO, "Resources", "datatable")


def build_tables(names, balance):
    """{file name: document}, in the order the game loads them."""
    characters = cast.build(names, balance)
    if texts_story.episode_ids() != names["maps"]["story"]["ids"][1:]:
        raise SystemExit("story episodes and tools/content-names/names.json disagree")
    return {
        "character.json": characters,
        "levelupgold.json": levels.build(balance),
        "loc.json": texts_ui.build(texts_story.titles(), balance_mod.NORMAL_STAGES),
        "story.json": texts_story.build(),
        "char_story.json": texts_chars.build(list(characters["character"])),
        "dlg.json": texts_chatter.build_heroes(),
        "dlg_enemy.json": texts_chatter.build_enemies(),
        "wave.json": campaign.build(balance, len(texts_story.episode_ids())),
        "item.json": items.build(names),
        "infinite.json": dungeons.build(names, balance),
    }


def render(document):
    return json.dumps(document, ensure_ascii=False, indent=1) + "\n"


def projection(balance, tables):
    """What a player who wins every stage once earns, against what the enemies bring."""
    wave = tables["wave.json"]["wave"]
    level_gold = tables["levelupgold.json"]["levelupgold"]["gold"]
    needs = tables["levelupgold.json"]["levelupgold"]["exp"]
    rows = ["stage  enemy hp  damage  count  victory gold  drops  total gold  team lv  hero lv (4 heroes)"]
    gold_total, exp_total, team = 0.0, 0.0, 1
    checkpoints = {1, 10, 20, 30, 50, 75, 100, 125, 150, 151, 200, 250, 300}
    for key in range(1, 301):
        stage = (key - 1) % 150 + 1
        count = balance.enemy_count(stage)
        drops = count * 400 / 436 * balance.drop_gold(balance.enemy_level(key))
        gold_total += wave[str(key)]["reward_gold"] + drops
        exp_total += levels.stage_payout(key, balance)
        while team < len(needs) - 1 and exp_total >= needs[team]:
            exp_total -= needs[team]
            team += 1
        if key in checkpoints:
            hero_level, spent = 1, 0.0
            while hero_level < len(level_gold) and spent + 4 * level_gold[hero_level - 1] <= gold_total:
                spent += 4 * level_gold[hero_level - 1]
                hero_level += 1
            label = str(key) if key <= 150 else f"H{stage}"
            rows.append(f"{label:>5}  {wave[str(key)]['enemy_hp']:8.0f}  {wave[str(key)]['enemy_damage']:6.0f}"
                        f"  {count:5d}  {wave[str(key)]['reward_gold']:12.0f}  {drops:5.0f}  {gold_total:10.0f}"
                        f"  {team:7d}  {hero_level:7d}")
    return "\n".join(rows)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=DEFAULT_OUT, help="folder for the tables")
    parser.add_argument("--check", action="store_true", help="only compare with the files in --out")
    parser.add_argument("--quiet", action="store_true", help="no projection")
    parser.add_argument("--note", default=balance_mod.BALANCE_NOTE,
                        help="balance note to read (a retuning draft; the shipped tables use BALANCE.md)")
    args = parser.parse_args()

    with open(NAMES, encoding="utf-8") as f:
        names = json.load(f)
    balance = balance_mod.Balance(balance_mod.read_parameters(args.note), args.note)
    tables = build_tables(names, balance)

    stale = []
    for file_name, document in tables.items():
        path = os.path.join(args.out, file_name)
        text = render(document)
        if args.check:
            try:
                with open(path, encoding="utf-8") as f:
                    current = f.read()
            except OSError:
                current = None
            if current != text:
                stale.append(path)
            continue
        os.makedirs(args.out, exist_ok=True)
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    if args.check:
        for path in stale:
            print(f"{path}: not what tools/tablegen writes; run python3 tools/tablegen/tablegen.py")
        return 1 if stale else 0
    if not args.quiet:
        print(projection(balance, tables))
    print(f"wrote {len(tables)} tables to {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
