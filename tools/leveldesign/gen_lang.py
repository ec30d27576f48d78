#!/usr/bin/python3
"""Writes lang/lang.xml and the en and ru tables (XML property-list dictionaries).

Texts use only letters, digits, spaces and % + / : . , ! ? - ( ) so every font can draw them.
"""
import os
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
LANG_DIR = os.path.normpath(os.path.join(HERE, "..", "..", "Resources", "lang"))

# key: (en, ru)
TEXTS = {
    "Exit": ("Exit", "Выход"),
    "Resume": ("Resume", "Продолжить"),
    "Restart": ("Restart", "Заново"),
    "Back": ("Back", "Назад"),
    "Close": ("Close", "Закрыть"),
    "Cancel": ("Cancel", "Отмена"),
    "Buy": ("Buy", "Купить"),
    "Game": ("Game", "Играть"),
    "Garage": ("Garage", "Гараж"),
    "Tap to continue": ("Tap to continue", "Коснитесь, чтобы начать"),
    "Tap for close": ("Tap for close", "Коснитесь, чтобы закрыть"),
    "Congratulations": ("Congratulations", "Поздравляем"),
    "Bad luck": ("Bad luck", "Не повезло"),
    "level_not_playable": ("This level cannot be played: its files are damaged.",
                           "Этот уровень нельзя сыграть: его файлы повреждены."),
    "Scored": ("Scored", "Заработано"),
    "Spent": ("Spent", "Потрачено"),
    "Greatest damage": ("Greatest damage", "Больше всех урона"),
    "garage_desc": ("Crystals found on the battlefield buy lasting upgrades for each kind of tower.",
                    "Кристаллы, найденные в бою, дают постоянные улучшения каждому виду башен."),
    "map_desc": ("Choose a location on the island. Every victory opens the next one and earns up to "
                 "three stars.",
                 "Выберите место на острове. Каждая победа открывает следующее и приносит до трех "
                 "звезд."),
    "Wave": ("Wave", "Волна"),
    "Levels": ("Levels", "Уровни"),
    "Island0": ("Green Cape", "Зеленый мыс"),
    "Island1": ("Dune Coast", "Берег дюн"),
    "Island2": ("Frost Ridge", "Морозный хребет"),
    "Location": ("Location", "Место"),
    "Pause": ("Pause", "Пауза"),
    "Damage": ("Damage", "Урон"),
    "Firerate": ("Fire rate", "Скорострельность"),
    "Radius": ("Radius", "Радиус"),
    "ackack_name": ("Anti-aircraft gun", "Зенитка"),
    "flaregun_name": ("Rocket launcher", "Ракетница"),
    "laser_name": ("Laser", "Лазер"),
    "nitrogen_name": ("Freezer", "Замораживатель"),
    "firegun_name": ("Flamethrower", "Огнемет"),
    "tesla_name": ("Tesla coil", "Катушка Теслы"),
    "ackack_desc": ("Quick volleys of shells against infantry, cars and aircraft. The shells cannot pierce "
                    "heavy armour, so the gun ignores targets it cannot hurt.",
                    "Быстрые очереди снарядов по пехоте, машинам и авиации. Снаряды не пробивают толстую "
                    "броню, поэтому зенитка не стреляет по тем, кого не может ранить."),
    "flaregun_desc": ("Homing rockets hit hard and pierce armour. Slow to reload. Strikes ground and air "
                      "targets alike.",
                      "Самонаводящиеся ракеты бьют сильно и пробивают броню. Долго перезаряжается. "
                      "Поражает и наземные, и воздушные цели."),
    "laser_desc": ("A steady beam burns one ground target at a time. Armour barely slows it down, which "
                   "makes it the answer to tanks.",
                   "Луч непрерывно жжет одну наземную цель. Броня почти не мешает ему, поэтому лазер - "
                   "лучшее средство против танков."),
    "nitrogen_desc": ("A frost blast hits every ground unit in range at once, slows it down and keeps it "
                      "freezing for a while.",
                      "Морозный выброс бьет сразу всех наземных врагов в радиусе, замедляет их и "
                      "продолжает морозить."),
    "firegun_desc": ("A cone of flame sets every ground unit in front of it on fire. The flame does little "
                     "to thick armour, but the fire burns on. Some tanks resist fire.",
                     "Струя пламени поджигает всех наземных врагов перед башней. Толстую броню пламя почти "
                     "не берет, но огонь продолжает жечь. Некоторые танки огнеупорны."),
    "tesla_desc": ("Lightning jumps between ground and air targets in range many times a second and leaves "
                   "them shocked.",
                   "Молния много раз в секунду перескакивает между наземными и воздушными целями в радиусе "
                   "и оставляет их под током."),
    "Upgrade": ("Upgrade", "Улучшить"),
    "Of radius": ("radius", "радиуса"),
    "Of firerate": ("fire rate", "скорострельности"),
    "Of damage": ("damage", "урона"),
    "MaxLevel": ("Max level", "Высший уровень"),
    "outcry0": ("For the base!", "За базу!"),
    "outcry1": ("Forward!", "Вперед!"),
    "outcry2": ("Hold the line!", "Держать строй!"),
    "outcry3": ("Take cover!", "В укрытие!"),
    # The Play button picture: both languages use the same text-free frames.
    "button_main_play_normal.png": ("button_main_play_normal.png", "button_main_play_normal_ru.png"),
    "button_main_play_selected.png": ("button_main_play_selected.png", "button_main_play_selected_ru.png"),
    # Tutorial of the first level.
    "tut_startgame": ("The enemy is coming! Tap an empty tower slot next to the road.",
                      "Враг наступает! Коснитесь свободного места для башни у дороги."),
    "tut_selectplace": ("Now tap the anti-aircraft gun on the panel to build it there.",
                        "Теперь коснитесь зенитки на панели, чтобы построить ее здесь."),
    "tut_selectackack": ("Tap your gun and upgrade it to level 3. Every level hits harder and reaches "
                         "further.",
                         "Коснитесь зенитки и улучшите ее до 3 уровня. Каждый уровень бьет сильнее и "
                         "дальше."),
    "tut_startwave": ("Here they come! Every kill pays money for new towers.",
                      "Они идут! За каждого врага вы получаете деньги на новые башни."),
    "tut_collectgold150": ("You have enough money for a laser. Tap a free slot and build one.",
                           "Денег хватает на лазер. Коснитесь свободного места и постройте его."),
    "tut_buylaser": ("The laser burns one target at a time and cuts through armour.",
                     "Лазер жжет одну цель за раз и прожигает броню."),
    "tut_upglaser": ("Upgrade the laser to level 3 to make its beam stronger.",
                     "Улучшите лазер до 3 уровня, чтобы луч стал сильнее."),
    "tut_waverotorplanes": ("Helicopters! The laser cannot reach targets in the air.",
                            "Вертолеты! Лазер не достает до воздушных целей."),
    "tut_buyflaregun": ("Build a rocket launcher: its homing rockets bring down aircraft.",
                        "Постройте ракетницу: ее ракеты сами находят авиацию."),
    "tut_upgflaregun": ("Upgrade a tower to its highest level and the waves will go on.",
                        "Улучшите башню до высшего уровня, и волны пойдут дальше."),
    "tut_finishgame": ("Well done, commander! New towers wait for you on the next locations.",
                       "Отлично, командир! На следующих местах вас ждут новые башни."),
    "tut_failedgame": ("The base has fallen. Build early and upgrade often, then try again.",
                       "База пала. Стройте раньше и улучшайте чаще, а потом попробуйте снова."),
}


def plist(table):
    out = ['<?xml version="1.0" encoding="UTF-8"?>', '<plist version="1.0">', "<dict>"]
    for key in sorted(table):
        out.append(f"  <key>{escape(key)}</key>")
        out.append(f"  <string>{escape(table[key])}</string>")
    out.append("</dict>")
    out.append("</plist>")
    return "\n".join(out) + "\n"


INDEX = """<?xml version="1.0" encoding="UTF-8"?>
<lang>
  <languages default="en">
    <language en="lang/en.plist"/>
    <language ru="lang/ru.plist"/>
  </languages>
</lang>
"""


def main():
    os.makedirs(LANG_DIR, exist_ok=True)
    for n, lang in enumerate(("en", "ru")):
        with open(os.path.join(LANG_DIR, f"{lang}.plist"), "w", encoding="utf-8") as f:
            f.write(plist({k: v[n] for k, v in TEXTS.items()}))
    with open(os.path.join(LANG_DIR, "lang.xml"), "w", encoding="utf-8") as f:
        f.write(INDEX)


if __name__ == "__main__":
    main()
