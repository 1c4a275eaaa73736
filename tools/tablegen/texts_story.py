"""story.json: the episodes' speech bubbles, one list of lines per cut (the story maps place them),
and the episode titles the world map's episode board shows."""

# id: (title en, title ko), cuts; each cut is a list of (en, ko) lines
EPISODES = {
    "opening": (("Prologue", "프롤로그"), [
        [("Brimvale was a quiet land of meadows and bright little towns.",
          "브림베일은 초원과 아기자기한 마을이 가득한 평화로운 땅이었어요.")],
        [("One night, the Dark Lord stole the Star Crystal from the old tower.",
          "어느 날 밤, 암흑 군주가 오래된 탑에서 별의 수정을 훔쳐 갔어요.")],
        [("Aria: Grandpa's crystal! I have to get it back!", "아리아: 할아버지의 수정이야! 꼭 되찾아야 해!"),
         ("Peter: You're not going alone. I'm coming too!", "피터: 혼자 보낼 순 없지. 나도 같이 갈게!")],
        [("So the young wizard Aria and her friend Peter set out on a long journey.",
          "그렇게 어린 마법사 아리아와 친구 피터의 긴 여행이 시작되었어요.")],
    ]),
    "episode_01": (("1. The Slime King", "1화 킹 슬라임"), [
        [("In the meadow, the rats had crowned a giant slime as their king.",
          "초원의 쥐들은 거대한 슬라임을 왕으로 모시고 있었어요.")],
        [("Aria: It's so wobbly... and so big!", "아리아: 말랑말랑한데... 너무 커!"),
         ("Peter: Big just means easier to hit!", "피터: 크면 맞히기 쉽다는 뜻이지!")],
        [("The Slime King melted away, and a map fell out of the jelly.",
          "킹 슬라임이 녹아내리자 젤리 속에서 지도 한 장이 떨어졌어요.")],
    ]),
    "episode_02": (("2. The Rat Shaman", "2화 쥐 주술사"), [
        [("Rat Shaman: The crystal went east, to the forest. Hee hee!", "쥐 주술사: 수정은 동쪽 숲으로 갔지. 히히!")],
        [("Aria: Then east we go!", "아리아: 그럼 동쪽으로 가자!")],
        [("The meadow was free again, and the road to the forest lay open.",
          "초원은 다시 평화를 찾았고, 숲으로 가는 길이 열렸어요.")],
    ]),
    "episode_03": (("3. Into the Woods", "3화 숲속으로"), [
        [("The forest was dark, and goblins watched from every tree.",
          "숲은 어두웠고, 나무마다 고블린들이 숨어서 지켜보고 있었어요.")],
        [("Peter: I heard a howl. Stay close, Aria.", "피터: 늑대 울음소리가 들려. 가까이 붙어, 아리아.")],
        [("Aria: Don't worry. My staff is glowing brighter than ever.",
          "아리아: 걱정 마. 지팡이가 어느 때보다 밝게 빛나고 있어.")],
    ]),
    "episode_04": (("4. The Angry Tree", "4화 화난 나무"), [
        [("Deep in the woods stood an old treant, furious and confused.",
          "숲 깊은 곳에는 잔뜩 화가 난 늙은 트렌트가 서 있었어요.")],
        [("Treant: The dark magic... it burns my roots!", "트렌트: 어둠의 마법이... 내 뿌리를 태운다!")],
        [("Aria: We'll free you from it, I promise!", "아리아: 우리가 풀어 드릴게요, 약속해요!")],
    ]),
    "episode_05": (("5. Sand and Bones", "5화 모래와 뼈"), [
        [("Beyond the forest lay a desert where skeletons marched under the sun.",
          "숲 너머에는 해골들이 햇볕 아래 행진하는 사막이 펼쳐져 있었어요.")],
        [("Peter: It's so hot... I'm cooking inside my armour!", "피터: 너무 더워... 갑옷 안에서 익어 버리겠어!")],
        [("Aria: Look, footprints! The thief passed this way.", "아리아: 저기 발자국이야! 도둑이 이쪽으로 지나갔어.")],
    ]),
    "episode_06": (("6. The Mummy's Riddle", "6화 미라의 수수께끼"), [
        [("Mummy Priest: Only the brave may cross the golden sands.", "미라 사제: 용기 있는 자만이 황금 모래를 건널 수 있다.")],
        [("Aria: Then let us through. We've come a long way!", "아리아: 그럼 지나가게 해 주세요. 우린 먼 길을 왔어요!")],
        [("The sand golem crumbled, and a cold wind blew from the north.",
          "모래 골렘이 무너지자 북쪽에서 차가운 바람이 불어왔어요.")],
    ]),
    "episode_07": (("7. The Frozen North", "7화 얼어붙은 북쪽"), [
        [("Snow covered everything, and the yetis did not welcome visitors.",
          "온 세상이 눈으로 덮였고, 예티들은 손님을 반기지 않았어요.")],
        [("Peter: Achoo! Aria, can your magic light a fire?", "피터: 에취! 아리아, 마법으로 불 좀 피울 수 있어?"),
         ("Aria: Only a little one. Keep walking!", "아리아: 아주 조그맣게만. 계속 걸어!")],
        [("Far away, a tower of ice glittered in the storm.", "저 멀리 눈보라 속에서 얼음 탑이 반짝이고 있었어요.")],
    ]),
    "episode_08": (("8. The Ice Witch", "8화 얼음 마녀"), [
        [("Ice Witch: The Dark Lord promised me an endless winter.", "얼음 마녀: 암흑 군주는 내게 끝없는 겨울을 약속했지.")],
        [("Aria: Winter can't last forever. Spring always comes!", "아리아: 겨울은 영원할 수 없어요. 봄은 꼭 와요!")],
        [("The witch's spell shattered, and a black castle rose on the horizon.",
          "마녀의 주문이 깨지자 지평선 너머로 검은 성이 모습을 드러냈어요.")],
    ]),
    "episode_09": (("9. The Black Castle", "9화 검은 성"), [
        [("Dark knights guarded every gate of the castle.", "암흑 기사들이 성의 모든 문을 지키고 있었어요.")],
        [("Peter: This is it. The crystal is in there.", "피터: 여기야. 수정은 저 안에 있어.")],
        [("Aria: Everyone we met is counting on us. Let's go!", "아리아: 우리가 만난 모두가 우릴 믿고 있어. 가자!")],
    ]),
    "episode_10": (("10. The Star Crystal", "10화 별의 수정"), [
        [("Dark Lord: You are only children. Go home!", "암흑 군주: 너희는 아직 어린애일 뿐이다. 집으로 돌아가라!")],
        [("Aria: We are the wizards and heroes of Brimvale!", "아리아: 우리는 브림베일의 마법사와 영웅들이야!")],
        [("The crystal shone again... but deep below the castle, something stirred.",
          "수정은 다시 빛났어요... 하지만 성 깊은 곳에서 무언가가 꿈틀거렸어요.")],
    ]),
}


def titles():
    return {sid: title for sid, (title, _) in EPISODES.items()}


def episode_ids():
    return [sid for sid in EPISODES if sid != "opening"]


def build():
    text = {}
    for sid, (_, cuts) in EPISODES.items():
        for cut, lines in enumerate(cuts):
            for line, (en, ko) in enumerate(lines):
                text[f"{sid}_{cut}_{line}"] = {"en": en, "ko": ko}
    return {"text": text}
