"""dlg.json and dlg_enemy.json: speech bubbles in battle. The game picks a line by its English
text, so every member is keyed by its own "en"."""

HEROES = [
    ("For Brimvale!", "브림베일을 위하여!"),
    ("Stay behind me!", "내 뒤에 있어!"),
    ("Is that all you've got?", "그게 다야?"),
    ("I'm just getting warmed up.", "이제 막 몸이 풀리는 중이야."),
    ("Aria, watch out!", "아리아, 조심해!"),
    ("Hold the line!", "전선을 지켜!"),
    ("One more step!", "한 걸음만 더!"),
    ("We can do this!", "우리는 할 수 있어!"),
    ("My sword is ready.", "내 검은 준비됐어."),
    ("That one's mine!", "저건 내 거야!"),
    ("Nice shot!", "잘 쐈어!"),
    ("Cover me!", "엄호해 줘!"),
    ("I need a snack after this.", "이거 끝나면 간식 먹어야지."),
    ("Don't give up!", "포기하지 마!"),
    ("They keep coming...", "끝도 없이 몰려오네..."),
    ("Onward!", "전진!"),
    ("Together we're stronger!", "함께라면 더 강해!"),
    ("Keep your shield up!", "방패를 들어!"),
    ("I won't let them pass!", "절대 못 지나가!"),
    ("Almost there!", "거의 다 왔어!"),
    ("Heal me, please!", "치료해 줘!"),
    ("That was close!", "아슬아슬했어!"),
    ("Watch this!", "이거 봐!"),
    ("Ha! Too slow!", "하! 너무 느려!"),
    ("For the Star Crystal!", "별의 수정을 위하여!"),
    ("Stand together!", "다 같이 버텨!"),
    ("I'll protect you!", "내가 지켜 줄게!"),
    ("Let's finish this!", "끝내 버리자!"),
    ("Ouch! That stings.", "아야! 따끔해."),
    ("Good work, everyone!", "다들 잘했어!"),
    ("Ready when you are.", "언제든 준비됐어."),
    ("The wizard is over there!", "적 마법사는 저기 있어!"),
    ("No retreat!", "후퇴는 없다!"),
    ("I can see the enemy tower!", "적의 탑이 보여!"),
    ("My arrows never miss.", "내 화살은 빗나가지 않아."),
    ("Feel the magic!", "마법의 힘을 느껴라!"),
]

ENEMIES = [
    ("Squeak! Charge!", "찍찍! 돌격!"),
    ("Get them!", "저놈들을 잡아라!"),
    ("Shiny! Mine!", "반짝반짝! 내 거야!"),
    ("You shall not pass!", "여긴 못 지나간다!"),
    ("For the Dark Lord!", "암흑 군주님을 위하여!"),
    ("Grrr...", "크르릉..."),
    ("More! Send more!", "더! 더 보내라!"),
    ("Is that a wizard?", "저게 마법사냐?"),
    ("Crush them!", "짓밟아 버려!"),
    ("Hee hee hee!", "히히히!"),
    ("Go back home, kids!", "집에나 가라, 꼬맹이들아!"),
    ("This land is ours now!", "이 땅은 이제 우리 거다!"),
    ("Attack! Attack!", "공격! 공격!"),
    ("My cheese... I'm hungry.", "내 치즈... 배고파."),
    ("Don't run away!", "도망가지 마!"),
    ("Surround them!", "포위해라!"),
    ("Hold the tower!", "탑을 지켜라!"),
    ("Ouch! My tail!", "아야! 내 꼬리!"),
    ("Retreat? Never!", "후퇴? 절대 안 해!"),
    ("Boss will be angry...", "두목이 화낼 텐데..."),
    ("Bones! Rattle rattle!", "뼈다귀! 달그락달그락!"),
    ("Brrr, who's there?", "으슬으슬, 거기 누구냐?"),
    ("Smash!", "박살 내자!"),
    ("You'll never find the crystal!", "수정은 절대 못 찾을걸!"),
    ("Buzz buzz!", "윙윙!"),
    ("Too many heroes!", "영웅이 너무 많아!"),
    ("Fire! Fire!", "쏴라! 쏴!"),
    ("Stay in line!", "줄 맞춰!"),
    ("I smell a hero.", "영웅 냄새가 난다."),
    ("The darkness grows!", "어둠이 퍼져 간다!"),
    ("Protect the shaman!", "주술사님을 지켜라!"),
    ("Who woke me up?", "누가 날 깨웠지?"),
    ("Charge together!", "다 같이 돌격!"),
    ("They're strong...", "저놈들 강하다..."),
    ("Winter is coming!", "겨울이 온다!"),
    ("Kneel before us!", "우리 앞에 무릎 꿇어라!"),
]


def _table(lines):
    return {"text": {en: {"en": en, "ko": ko} for en, ko in lines}}


def build_heroes():
    return _table(HEROES)


def build_enemies():
    return _table(ENEMIES)
