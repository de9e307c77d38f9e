#!/usr/bin/env python3
"""Generates the rival name pool shown during the opponent search.

Every name is made here from syllables and two small word lists of our own, with a
fixed seed, so the pool is the same on every run. Run it once and check the output in:

    python3 tools/names/gen_fake_names.py > assets/names/fake_names.json

The pool: 3166 names of 1 to 10 characters (code points), ordered by length. Mostly
Latin first names and short two-word handles; a few carry accents, a few are written
in Greek or Cyrillic (the game's font has those ranges).
"""

import json
import random
import sys

SEED = 20261223
POOL_SIZE = 3166

# How many names of each length, 1..10 characters; the sum is POOL_SIZE.
PER_LENGTH = {1: 14, 2: 60, 3: 220, 4: 520, 5: 640, 6: 600, 7: 480, 8: 330, 9: 180, 10: 122}

# Syllables of invented first names. Onsets and vowels are weighted by repetition.
ONSETS = ["b", "d", "f", "g", "h", "j", "k", "l", "l", "m", "m", "n", "n", "p", "r", "r",
          "s", "s", "t", "t", "v", "z", "br", "dr", "fr", "gr", "kr", "tr", "st", "sh",
          "ch", "th", "cl", "fl", "pr", "w", "y", "c", "", ""]
VOWELS = ["a", "a", "a", "a", "e", "e", "e", "i", "i", "i", "o", "o", "o", "u", "u", "ia",
          "io", "ea", "ai", "ei"]
CODAS = ["", "", "", "", "n", "n", "r", "l", "s", "m", "x", "th", "nd", "rk", "sh", "t",
         "ck", "ll", "nn", "ss"]
# Endings that make a syllable string read as a given name.
ENDINGS = ["", "", "", "a", "o", "an", "en", "in", "on", "el", "er", "ie", "y", "us", "ia",
           "ette", "ina", "ric", "ley", "son", "dor", "ric", "mir", "ara"]

ADJECTIVES = ["Red", "Big", "Old", "Shy", "Sly", "Odd", "Wild", "Icy", "Mad", "Lazy", "Tiny",
              "Bold", "Dark", "Fast", "Lucky", "Happy", "Brave", "Sunny", "Grim", "Cool",
              "Epic", "Pro", "Top", "Ace", "Neo", "Max", "Mr", "Ms", "Sir", "Lady", "Dr",
              "Kid", "Hot", "Blue", "Gold", "Iron", "Mega", "Super", "Silly", "Quiet",
              "Grumpy", "Jolly", "Rusty", "Salty", "Sneaky", "Fuzzy", "Zen", "Wise", "Tall",
              "Little", "Crazy", "Sweet", "Royal", "Lone", "Night", "Dusty", "Misty", "Sharp"]
NOUNS = ["Fox", "Cat", "Owl", "Bee", "Elk", "Yak", "Bear", "Wolf", "Hawk", "Frog", "Duck",
         "Crab", "Mole", "Lynx", "Toad", "Brick", "Stone", "Rock", "King", "Duke", "Chef",
         "Ninja", "Tiger", "Panda", "Moose", "Otter", "Viper", "Raven", "Eagle", "Shark",
         "Mason", "Tower", "Wall", "Gate", "Fort", "Keep", "Block", "Cube", "Rook", "Pawn",
         "Knight", "Baron", "Queen", "Pixel", "Bolt", "Storm", "Comet", "Moon", "Star", "Sun",
         "Goat", "Pig", "Dog", "Ant", "Bat", "Ram", "Ox", "Cow", "Hen", "Jay", "Emu", "Koi"]

# Accented forms of plain letters, used on a few names.
ACCENTS = {"a": "áàâäå", "e": "éèêë", "i": "íï", "o": "óöôø", "u": "úüû", "n": "ñ",
           "c": "ç", "s": "ş", "l": "ł", "z": "ž"}

# Letter by letter into Cyrillic and Greek (only letters that have a simple match).
CYRILLIC = {"a": "а", "b": "б", "v": "в", "g": "г", "d": "д", "e": "е", "z": "з", "i": "и",
            "k": "к", "l": "л", "m": "м", "n": "н", "o": "о", "p": "п", "r": "р", "s": "с",
            "t": "т", "u": "у", "f": "ф", "h": "х"}
GREEK = {"a": "α", "b": "β", "g": "γ", "d": "δ", "e": "ε", "z": "ζ", "i": "ι", "k": "κ",
         "l": "λ", "m": "μ", "n": "ν", "o": "ο", "p": "π", "r": "ρ", "s": "σ", "t": "τ",
         "u": "υ", "f": "φ", "x": "ξ"}

VOWEL_SET = set("aeiouy")
# Made-up strings can still spell something rude; none of these may appear anywhere.
BLOCKED = ["ass", "anal", "anus", "butt", "clit", "cock", "cum", "cunt", "dick", "fag", "fuck",
           "hitler", "nazi", "nig", "piss", "poo", "porn", "rape", "sex", "shit", "slut", "tit",
           "twat", "whore", "user", "kkk", "jew", "gay", "dam", "hell", "pen", "vag", "boob"]


def readable(word):
    """Rejects strings nobody would take for a name."""
    w = word.lower()
    if any(b in w for b in BLOCKED):
        return False
    # Doubled vowels other than ee and oo, and a y anywhere but at the end, read as typos.
    if any(d in w for d in ("aa", "ii", "uu", "yy")) or "y" in w[:-1]:
        return False
    for i in range(len(w) - 2):
        if w[i] == w[i + 1] == w[i + 2]:
            return False
    run_v = run_c = 0
    for ch in w:
        if ch in VOWEL_SET:
            run_v, run_c = run_v + 1, 0
        else:
            run_c, run_v = run_c + 1, 0
        if run_v > 2 or run_c > 3:
            return False
    return any(ch in VOWEL_SET for ch in w)


def first_name(rng, length):
    """An invented given name of exactly `length` letters, or None."""
    if length == 2:
        # Consonant and vowel (Bo, Ki) or vowel and consonant (Al, Ed).
        consonant = rng.choice("bdfghjklmnprstvz")
        vowel = rng.choice("aeiou")
        word = consonant + vowel if rng.random() < 0.6 else vowel + rng.choice("lnrsdx")
        return word.capitalize() if readable(word) else None
    for _ in range(40):
        parts = []
        for _ in range(rng.choice([1, 2, 2, 3])):
            parts.append(rng.choice(ONSETS) + rng.choice(VOWELS))
        word = "".join(parts) + rng.choice(CODAS) + rng.choice(ENDINGS)
        if len(word) == length and readable(word):
            return word.capitalize()
    return None


def handle(rng, length):
    """A two-word handle of exactly `length` characters (space included), or None."""
    for _ in range(60):
        word = rng.choice(ADJECTIVES) + " " + rng.choice(NOUNS)
        if len(word) == length and not any(b in word.lower().split() for b in BLOCKED):
            return word
    return None


def accented(rng, name):
    # Vowels anywhere but first; consonants only before a vowel (Niña, not Niñ).
    spots = [i for i, ch in enumerate(name)
             if i > 0 and ch in ACCENTS
             and (ch in VOWEL_SET or (i + 1 < len(name) and name[i + 1] in VOWEL_SET))]
    if not spots:
        return None
    i = rng.choice(spots)
    return name[:i] + rng.choice(ACCENTS[name[i]]) + name[i + 1:]


def transliterated(rng, name):
    table = rng.choice([CYRILLIC, GREEK])
    low = name.lower()
    if any(ch not in table for ch in low):
        return None
    out = "".join(table[ch] for ch in low)
    if table is GREEK and out.endswith("σ"):
        out = out[:-1] + "ς"  # the final form of sigma
    return out[0].upper() + out[1:]


def main():
    rng = random.Random(SEED)
    seen = set()
    pool = []
    for length, count in PER_LENGTH.items():
        names = []
        tries = 0
        while len(names) < count:
            tries += 1
            if tries > 200000:
                sys.exit(f"could not make {count} names of length {length}")
            roll = rng.random()
            if length == 1:
                name = rng.choice("ABCDEFGHIJKLMNOPRSTVWXZ")
            elif length >= 5 and roll < 0.24:
                name = handle(rng, length)
            else:
                name = first_name(rng, length)
                if name and length >= 3:
                    kind = rng.random()
                    if kind < 0.035:
                        name = accented(rng, name)
                    elif kind < 0.05:
                        name = transliterated(rng, name)
            if not name or name in seen or len(name) != length:
                continue
            seen.add(name)
            names.append(name)
        pool.extend(names)
    assert len(pool) == POOL_SIZE
    assert all(len(a) <= len(b) for a, b in zip(pool, pool[1:]))
    out = sys.stdout
    out.write('{\n  "generator": "tools/names/gen_fake_names.py",\n')
    out.write(f'  "seed": {SEED},\n  "names": [\n')
    for i, name in enumerate(pool):
        sep = "," if i + 1 < len(pool) else ""
        out.write("    " + json.dumps(name, ensure_ascii=False) + sep + "\n")
    out.write("  ]\n}\n")


if __name__ == "__main__":
    main()
