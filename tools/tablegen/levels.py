"""The level table "levelupgold": hero level prices, enemy gold drops, team experience needs."""
from balance import NORMAL_STAGES

INT_MAX = 2**31 - 1


def stage_payout(key, balance):
    """Team experience one victory of a stage key pays on average: each enemy a 20th of the
    stage value (at least 1), bosses and the victory the whole value, final bosses a fifth."""
    stage = (key - 1) % NORMAL_STAGES + 1
    exp = balance.stage_exp(key)
    per_enemy = max(1, int(exp) // 20)
    bosses = 0.2 + 0.2 * 0.2  # one stage in five has a boss, one in ten a final boss too
    return exp * (1 + bosses) + balance.enemy_count(stage) * per_enemy


def team_exp_needs(balance, length):
    """need[T] = experience from level T to T + 1, solved so that winning each stage once puts
    the team at level 1 + rate × stages won; past the last hard stage the need keeps growing."""
    rate = balance["team_levels_per_stage"]
    last = 2 * NORMAL_STAGES
    cumulative = [0.0]
    for key in range(1, last + 1):
        cumulative.append(cumulative[-1] + stage_payout(key, balance))

    def earned(stages):  # experience after winning a (fractional) number of stages
        whole = min(int(stages), last)
        return cumulative[whole] + (stages - whole) * stage_payout(min(whole + 1, last), balance)

    needs = [0]
    for level in range(1, length):
        start, end = (level - 1) / rate, level / rate
        if end <= last:
            need = earned(end) - earned(start)
        else:
            need = needs[-1] * (1 + balance["team_need_growth"])
        needs.append(min(INT_MAX, max(needs[-1] + 1, int(round(need)))))
    return needs


def build(balance):
    length = int(balance["level_table_length"])
    return {"levelupgold": {
        "gold": [int(round(balance.level_gold(level))) for level in range(1, length + 1)],
        "drop_gold": [int(round(balance.drop_gold(level))) for level in range(1, length + 1)],
        "exp": team_exp_needs(balance, length),
    }}
