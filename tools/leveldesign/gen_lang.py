#!/usr/bin/python3
"""Writes lang/lang.xml and the en and ru tables (XML property-list dictionaries).

Texts use only letters, digits, spaces and % + / : . , ! ? - ( ) so every font can draw them.
"""
import os
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
LANG_DIR = os.path.normpath(os.path.join(HERE, "..", "..", "Resources", "lang"))

# key: (en, ru)
#
# One word for each thing, in both languages: towers are built on tower slots
# ("slot", «площадка»), levels are locations («локация») of an island, money is
# money, crystals are crystals, armour is heavy armour («тяжелая броня»). The
# player is addressed politely and in the imperative («Коснитесь», «Выберите»).
# Keys that are English texts keep that text in the English table. Every text is
# measured against the plate or button that shows it: tests/texts/text_uses.txt.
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
    # The cloud's one-line close line: «Коснитесь, чтобы закрыть» takes two.
    "Tap for close": ("Tap to close", "Скрыть касанием"),
    "Congratulations": ("Congratulations", "Поздравляем"),
    "Bad luck": ("Bad luck", "Не повезло"),
    "level_not_playable": ("This level cannot be played: its files are damaged.",
                           "Этот уровень нельзя сыграть: его файлы повреждены."),
    "Scored": ("Scored", "Заработано"),
    "Spent": ("Spent", "Потрачено"),
    # Over the picture of the tower that did the most damage in the battle.
    "Greatest damage": ("Top damage", "Герой боя"),
    "garage_desc": ("Crystals found on the battlefield buy lasting upgrades for each kind of tower.",
                    "За кристаллы, найденные в бою, можно купить постоянные улучшения для каждого "
                    "вида башен."),
    # Wrapped at 305 px over a plate that leaves 280 (tests/texts/text_uses.txt).
    "map_desc": ("Pick a location on the island. Each victory opens the next one and earns up to "
                 "three stars.",
                 "Выберите на острове локацию. Победа откроет следующую и даст до трех звезд."),
    "Wave": ("Wave", "Волна"),
    "Levels": ("Levels", "Уровни"),
    "Island0": ("Green Cape", "Лесной мыс"),
    "Island1": ("Dune Coast", "Берег дюн"),
    "Island2": ("Frost Ridge", "Ледник"),
    "Location": ("Location", "Локация"),
    "Pause": ("Pause", "Пауза"),
    "Damage": ("Damage", "Урон"),
    "Firerate": ("Fire rate", "Темп стрельбы"),
    "Radius": ("Radius", "Радиус"),
    "ackack_name": ("Anti-aircraft gun", "Зенитка"),
    "flaregun_name": ("Rocket launcher", "Ракетная установка"),
    "laser_name": ("Laser", "Лазер"),
    "nitrogen_name": ("Frost cannon", "Криопушка"),
    "firegun_name": ("Flamethrower", "Огнемет"),
    "tesla_name": ("Tesla coil", "Катушка Теслы"),
    "ackack_desc": ("Quick volleys of shells against infantry, cars and aircraft. The shells cannot pierce "
                    "heavy armour, so the gun ignores targets it cannot hurt.",
                    "Быстрые очереди снарядов по пехоте, машинам и авиации. Снаряды не пробивают тяжелую "
                    "броню, поэтому зенитка не стреляет по тем, кому не может навредить."),
    "flaregun_desc": ("Homing rockets hit hard and pierce armour. Slow to reload. Strikes ground and air "
                      "targets alike.",
                      "Самонаводящиеся ракеты бьют сильно и пробивают броню, но перезарядка долгая. "
                      "Поражает и наземные, и воздушные цели."),
    "laser_desc": ("A steady beam burns one ground target at a time. Armour barely slows it down, which "
                   "makes it the answer to tanks.",
                   "Луч непрерывно жжет одну наземную цель. Броня почти не мешает ему, поэтому лазер - "
                   "лучшее средство против танков."),
    "nitrogen_desc": ("A frost blast hits all ground units in range at once, slows them down and keeps "
                      "them freezing for a while.",
                      "Струя холода бьет сразу всех наземных врагов в радиусе, замедляет их и еще "
                      "какое-то время морозит."),
    "firegun_desc": ("A cone of flame sets every ground unit in front of it on fire. The flame does little "
                     "to heavy armour, but the fire burns on. Some tanks resist fire.",
                     "Струя пламени поджигает всех наземных врагов перед башней. Тяжелой броне пламя почти "
                     "не вредит, но огонь продолжает жечь. Некоторые танки огнеупорны."),
    "tesla_desc": ("Lightning jumps between ground and air targets in range many times a second and leaves "
                   "them shocked.",
                   "Молния много раз в секунду перескакивает между наземными и воздушными целями в радиусе "
                   "и оставляет их под током."),
    "Upgrade": ("Upgrade", "Улучшить"),
    "Of radius": ("radius", "радиуса"),
    "Of firerate": ("fire strength", "силы огня"),
    "Of damage": ("damage", "урона"),
    "MaxLevel": ("Max level", "Высший уровень"),
    # Shouts: any creep or any tower may say them, so none takes a side.
    "outcry0": ("Fire!", "Огонь!"),
    "outcry1": ("Watch out!", "Берегись!"),
    "outcry2": ("Hold on!", "Держись!"),
    "outcry3": ("Take cover!", "В укрытие!"),
    # The Play button's pictures: each language its own frames of plist/interface.plist.
    "button_main_play_normal.png": ("button_main_play_normal.png", "button_main_play_normal_ru.png"),
    "button_main_play_selected.png": ("button_main_play_selected.png", "button_main_play_selected_ru.png"),
    # Tutorial of the first level. The cloud holds four lines, or three above the
    # close line (tests/texts/text_uses.txt), in both languages.
    "tut_startgame": ("The enemy is coming! Tap an empty tower slot next to the road.",
                      "Враг наступает! Коснитесь пустой площадки у дороги."),
    "tut_selectplace": ("Now tap the anti-aircraft gun on the panel to build it there.",
                        "Теперь коснитесь зенитки на панели, чтобы построить ее."),
    "tut_selectackack": ("Tap the gun and upgrade it to level 3 to hit harder.",
                         "Коснитесь зенитки и улучшите ее до 3 уровня."),
    "tut_startwave": ("Here they come! Each kill pays for new towers.",
                      "Они идут! За каждого врага платят деньги."),
    "tut_collectgold150": ("You have enough money for a laser. Tap an empty slot and build one.",
                           "Денег хватает на лазер. Коснитесь пустой площадки и постройте его."),
    "tut_buylaser": ("The laser burns one target at a time, armour too.",
                     "Лазер жжет цели по одной, даже в броне."),
    "tut_upglaser": ("Upgrade the laser to level 3 for a stronger beam.",
                     "Улучшите лазер до 3 уровня: луч станет сильнее."),
    "tut_waverotorplanes": ("Helicopters! The laser cannot hit them in the air.",
                            "Вертолеты! Лазер не достает до них."),
    "tut_buyflaregun": ("Build a rocket launcher to bring down aircraft.",
                        "Ракетная установка собьет их. Постройте ее!"),
    "tut_upgflaregun": ("Upgrade a tower to its top level to go on.",
                        "Улучшите башню до высшего уровня - и в бой!"),
    "tut_finishgame": ("Well done, commander! New towers are ahead.",
                       "Отлично! В новых локациях ждут новые башни."),
    "tut_failedgame": ("The base has fallen. Build early and try again.",
                       "База пала. Стройте раньше и снова в бой!"),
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
