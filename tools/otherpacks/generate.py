#!/usr/bin/env python3
"""Writes the car pack (levelsc/), the cinema pack (levelscx/) and the letter-tile record
(levelsm/) from the content below and the facts in content/plan-other-packs.json.

    tools/otherpacks/generate.py [--root DIR]

Answers, cuts and the chunks that the plan pins to tray slots are written here by hand; the
remaining tray slots are filled by a seeded search, so a run always gives the same files.
Check the result with quorvik-levelcheck (tests/otherpacks does both).
"""
import argparse
import json
import os
import random
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PLAN = os.path.join(ROOT, "content", "plan-other-packs.json")

# --- content -------------------------------------------------------------------------------------

# Car levels: (picture name, answer, chunk lengths) per clue slot. The pictures are drawn in
# content/pictures/cars.tsv.
CARS = {
    201: [("peugeot", "PEUGEOT", [3, 2, 2]), ("jaguar", "JAGUAR", [2, 2, 2]),
          ("citroen", "CITROEN", [3, 2, 2]), ("renault", "RENAULT", [2, 2, 3]),
          ("lotus", "LOTUS", [2, 3]), ("volvo", "VOLVO", [3, 2])],
    202: [("volkswagen", "VOLKSWAGEN", [4, 3, 3]), ("lincoln", "LINCOLN", [3, 2, 2]),
          ("lancia", "LANCIA", [2, 2, 2]), ("holden", "HOLDEN", [3, 3]),
          ("triumph", "TRIUMPH", [3, 2, 2]), ("alfaromeo", "ROMEO", [2, 3])],
    203: [("lamborghini", "LAMBORGHINI", [4, 2, 3, 2]), ("ferrari", "FERRARI", [3, 2, 2]),
          ("hyundai", "HYUNDAI", [2, 2, 3]), ("skoda", "SKODA", [3, 2]),
          ("seat", "SEAT", [2, 2]), ("tesla", "TESLA", [2, 3])],
    204: [("mitsubishi", "MITSUBISHI", [4, 2, 2, 2]), ("fiat", "FIAT", [2, 2]),
          ("dodge", "DODGE", [2, 3]), ("mini", "MINI", [2, 2]),
          ("maserati", "MASERATI", [3, 3, 2]), ("infiniti", "INFINITI", [3, 3, 2])],
    205: [("porsche", "PORSCHE", [2, 2, 3]), ("abarth", "ABARTH", [2, 2, 2]),
          ("alpine", "ALPINE", [2, 4]), ("cadillac", "CADILLAC", [3, 2, 3]),
          ("chevrolet", "CHEVROLET", [3, 4, 2]), ("dacia", "DACIA", [2, 3])],
}

# Cinema level 1: clue phrase, answer, chunk lengths, and the tray slot of each chunk.
CINEMA1 = [
    ("Cut, we need one more ...", "TAKE", [2, 2], [5, 7]),
    ("The white wall we watch films on", "SCREEN", [2, 2, 2], [16, 8, 6]),
    ("... calls action and cut", "DIRECTOR", [3, 3, 2], [13, 2, 12]),
    ("A person who plays a part", "ACTOR", [2, 3], [10, 9]),
    ("Buy the ..., hum the tunes at home", "SOUNDTRACK", [3, 3, 4], [3, 11, 4]),
    ("Hand-drawn pictures that move", "ANIMATION", [3, 3, 3], [1, 14, 15]),
]

# Seven-clue records: (phrase, answer, chunk lengths) per clue slot.
SEVEN = {
    10: [("The film had a clever twist in the ...", "PLOT", [2, 2]),
         ("She cried in the final ...", "SCENE", [3, 2]),
         ("The actors sat down to read the ...", "SCRIPT", [2, 2, 2]),
         ("Everyone in the cinema booed the ...", "VILLAIN", [3, 2, 2]),
         ("Stars walked the red carpet at the ...", "PREMIERE", [3, 3, 2]),
         ("A scene that goes back in time", "FLASHBACK", [3, 3, 3]),
         ("... by the director's own brother", "SCREENPLAY", [3, 2, 2, 3])],
    11: [("The director picked the whole ...", "CAST", [2, 2]),
         ("Horror is my favourite film ...", "GENRE", [3, 2]),
         ("Part two of a film that did well", "SEQUEL", [2, 2, 2]),
         ("A short preview of a coming film", "TRAILER", [2, 2, 3]),
         ("The one who finds the money for a film", "PRODUCER", [3, 2, 3]),
         ("It throws the picture onto the wall", "PROJECTOR", [2, 4, 3]),
         ("A film made from a book or a play", "ADAPTATION", [3, 2, 3, 2])],
    12: [("Every story needs a brave ...", "HERO", [2, 2]),
         ("Cowboys, horses and a dusty saloon", "WESTERN", [2, 3, 2]),
         ("Lights, ..., action", "CAMERA", [2, 2, 2]),
         ("Words at the bottom of a foreign film", "SUBTITLE", [3, 3, 2]),
         ("A writer plays a tiny part, a sly ...", "CAMEO", [2, 3]),
         ("Any person in the story of a film", "CHARACTER", [3, 3, 3]),
         ("The whole work of making a film", "PRODUCTION", [3, 2, 2, 3])],
    13: [("The projectionist changed the ...", "REEL", [2, 2]),
         ("He did every dangerous ...", "STUNT", [3, 2]),
         ("A film that makes you laugh out loud", "COMEDY", [2, 2, 2]),
         ("Quick shots cut together to show time", "MONTAGE", [3, 2, 2]),
         ("The ... clapped at the very end", "AUDIENCE", [3, 2, 3]),
         ("We bought tickets for the late ...", "SCREENING", [2, 3, 4]),
         ("A huge hall where scenes are filmed", "SOUNDSTAGE", [2, 2, 3, 3])],
    14: [("Turn the lens to ... in on her face", "ZOOM", [2, 2]),
         ("Shows you to your seat with a torch", "USHER", [2, 3]),
         ("A building where films are made", "STUDIO", [2, 2, 2]),
         ("Actors sing and dance in this film", "MUSICAL", [2, 3, 2]),
         ("The words the characters say", "DIALOGUE", [3, 3, 2]),
         ("What happens in a film, start to end", "STORYLINE", [3, 4, 2]),
         ("... queued up for popcorn", "MOVIEGOERS", [2, 3, 2, 3])],
    15: [("Ghosts, screams and a dark old house", "HORROR", [3, 3]),
         ("A printed picture that sells a film", "POSTER", [3, 3]),
         ("Don't tell me the ending, that's a ...", "SPOILER", [2, 2, 3]),
         ("A funny drawn film for children", "CARTOON", [2, 3, 2]),
         ("What an actor wears to play a part", "COSTUME", [2, 2, 3]),
         ("A tense film that keeps you on edge", "THRILLER", [2, 2, 2, 2]),
         ("The film won a prize at the ...", "FESTIVAL", [3, 3, 2])],
}
SEVEN_TITLE = "ΤΑΙΝΙΕΣ - "

# Chunks put where the plan's facts need them: (clue slot, chunk index, tray slot).
CAR_PINS = {
    201: [(3, 0, 2), (3, 1, 14), (5, 0, 3), (5, 1, 15), (6, 0, 8), (6, 1, 6)],
    202: [(2, 0, 16), (2, 1, 8), (4, 0, 12), (4, 1, 13), (5, 0, 1), (5, 1, 4), (6, 0, 14),
          (6, 1, 2)],
    203: [(4, 0, 3), (4, 1, 11)],
    204: [(3, 0, 1), (3, 1, 13), (5, 0, 15), (5, 1, 7), (5, 2, 10), (6, 0, 4), (6, 1, 12),
          (6, 2, 9)],
    205: [(1, 2, 15), (5, 0, 16), (3, 0, 14), (3, 1, 6), (6, 0, 1), (6, 1, 9)],
}
SEVEN_PINS = {12: [(3, 0, 12), (5, 0, 13)]}

# The letter-tile record: definitions, answers and the fact text about answer 1.
LETTER_TILE = {
    "clues": ["- Θαλάσσιο θηλαστικό (ζω).", "- Η τρόπιδα του σκάφους.", "- Πρόσωπο που εμπιστευόμαστε."],
    "answers": ["ΔΕΛΦΙΝΙ", "ΚΑΡΙΝΑ", "ΦΙΛΟΣ"],
    "facts": [
        ["- Το ρινοδέλφινο (Tursiops truncatus)", "είναι το πιο γνωστό δελφίνι και ζει",
         "σε εύκρατες θάλασσες. Φτάνει τα..."],
        ["...35 km/h και βουτά ως τα 300 μέτρα.", "Ζει σε ομάδες, και κάθε δελφίνι έχει",
         "δικό του σφύριγμα, που λειτουργεί..."],
        ["...σαν το όνομά του στην ομάδα.", "Κοιμάται με το μισό του μυαλό ξύπνιο,",
         "για να ανεβαίνει να πάρει ανάσα!"],
    ],
}

# --- building -------------------------------------------------------------------------------------


def cut(word, lengths):
    assert sum(lengths) == len(word), (word, lengths)
    out, at = [], 0
    for n in lengths:
        out.append(word[at:at + n])
        at += n
    return out


def spellings(word, texts, limit=8):
    """Distinct sequences of chunk texts (each chunk slot used once) that join to the word."""
    found = set()

    def rec(rest, used, path):
        if len(found) >= limit:
            return
        if not rest:
            found.add(tuple(path))
            return
        for i, t in enumerate(texts):
            if i not in used and rest.startswith(t):
                rec(rest[len(t):], used | {i}, path + [t])

    rec(word, frozenset(), [])
    return found


def check_one_way(answers, texts, pairs=0):
    if len(texts) - len(set(texts)) != pairs:
        raise SystemExit(f"{answers}: chunks repeat: {sorted(texts)}")
    for a in answers:
        s = spellings(a, texts)
        if len(s) != 1:
            raise SystemExit(f"answer {a} has {len(s)} spellings from {texts}: {sorted(s)}")


def rc(slot, columns=4):
    return (slot - 1) // columns, (slot - 1) % columns


def shares(a, b):
    (ra, ca), (rb, cb) = rc(a), rc(b)
    return "row" if ra == rb else "column" if ca == cb else None


def adjacent(a, b):
    (ra, ca), (rb, cb) = rc(a), rc(b)
    return abs(ra - rb) + abs(ca - cb) == 1


def car_tray(level, slots, facts, rng):
    """Tray slot of every chunk, as {(clue, chunk index): tray slot}, keeping the plan's facts:
    its rule A breaks exactly, rule B everywhere, and no following chunks in consecutive slots
    except the answer the plan names."""
    fixed = {(c, i): s for c, i, s in CAR_PINS[level]}
    # (clue, a, b); a break whose second slot is the equal chunk lists both of its slots
    breaks = set()
    for c, a, b, _ in facts["ruleABreaks"]:
        for bb in (b if isinstance(b, list) else [b]):
            breaks.add((c, a, bb))
    consecutive = {(c, a, b) for c, a, b in facts.get("consecutiveFollowing", [])}
    chunks = [(c, i) for c, (_, _, lens) in enumerate(slots, 1) for i in range(len(lens))]
    free_chunks = [k for k in chunks if k not in fixed]
    free_slots = [s for s in range(1, 17) if s not in fixed.values()]

    def ok(place):
        for c, (_, _, lens) in enumerate(slots, 1):
            at = [place.get((c, i)) for i in range(len(lens))]
            for i in range(len(at)):
                for j in range(i + 1, len(at)):
                    if at[i] and at[j] and adjacent(at[i], at[j]):
                        return False
            for i in range(len(at) - 1):
                a, b = at[i], at[i + 1]
                if not (a and b):
                    continue
                if shares(a, b) and (c, a, b) not in breaks:
                    return False
                if b == a + 1 and (c, a, b) not in consecutive:
                    return False
        return True

    for _ in range(20000):
        rng.shuffle(free_slots)
        place = dict(fixed)
        stack = list(free_chunks)
        good = True
        for k in stack:
            for s in free_slots:
                if s in place.values():
                    continue
                place[k] = s
                if ok(place):
                    break
                del place[k]
            else:
                good = False
                break
        if good and ok(place):
            return place
    raise SystemExit(f"car level {level}: no tray found")


def regular_record(clues, answers, chunk_texts):
    rec = {}
    for k, q in enumerate(clues, 1):
        rec[f"question{k:02d}F"] = q
    for k, a in enumerate(answers, 1):
        rec[f"thecorrectword{k:02d}F"] = a
    for k, a in enumerate(answers, 1):
        rec[f"lettersword{k:02d}F"] = str(len(a)) if a else ""
    for k, t in enumerate(chunk_texts, 1):
        rec[f"chletter{k:02d}"] = t
    for k in range(1, len(chunk_texts) + 1):
        rec[f"chletter{k:02d}Active"] = 1
    rec["answersposition"] = 1
    return rec


def build_car(level, facts, rng):
    slots = CARS[level]
    place = car_tray(level, slots, facts, rng)
    tray = [""] * 16
    for (c, i), s in place.items():
        _, answer, lens = slots[c - 1]
        tray[s - 1] = cut(answer, lens)[i]
    answers = [a for _, a, _ in slots]
    check_one_way(answers, tray, len(facts.get("equalPairs", [])))
    return regular_record([f"imagesc/{n}.png" for n, _, _ in slots], answers, tray)


def build_cinema1():
    tray = [""] * 16
    for _, answer, lens, at in CINEMA1:
        for t, s in zip(cut(answer, lens), at):
            tray[s - 1] = t
    answers = [a for _, a, _, _ in CINEMA1]
    check_one_way(answers, tray)
    return regular_record([f" {k}. {p}" for k, (p, _, _, _) in enumerate(CINEMA1, 1)], answers, tray)


def all_splits(words, texts):
    """Every exact split of the tray: per answer the 0-based chunk slots in order."""
    out = []

    def ways(rest, used, path):
        if not rest:
            yield path
            return
        for i, t in enumerate(texts):
            if i not in used and rest.startswith(t):
                yield from ways(rest[len(t):], used | {i}, path + [i])

    def rec(j, used, acc):
        if j == len(words):
            if len(used) == len(texts):
                out.append(acc)
            return
        for w in ways(words[j], used, []):
            rec(j + 1, used | set(w), acc + [w])

    rec(0, frozenset(), [])
    return out


def seven_split_ok(split):
    tail = [c for c, w in enumerate(split, 1) for i in w if i >= 16]
    if len(set(tail)) != 4 or sum(1 for c in tail if c <= 6) not in (3, 4):
        return False
    return not any(b == a + 1 for w in split for a, b in zip(w, w[1:]))


def seven_tray(level, slots, facts, rng):
    """Chunks 17 to 20 serve four different answers, three or four of answers 1 to 6 among
    them; no following chunks in consecutive slots; pinned chunks where the plan puts them."""
    fixed = {(c, i): s for c, i, s in SEVEN_PINS.get(level, [])}
    chunks = [(c, i) for c, (_, _, lens) in enumerate(slots, 1) for i in range(len(lens))]
    free = [k for k in chunks if k not in fixed]
    open_slots = [s for s in range(1, 21) if s not in fixed.values()]
    for _ in range(100000):
        rng.shuffle(free)
        place = dict(fixed)
        place.update(zip(free, open_slots))
        tray = [""] * 20
        for (c, i), s in place.items():
            tray[s - 1] = cut(slots[c - 1][1], slots[c - 1][2])[i]
        # every split counts: with an equal pair, the exchanged one too
        if all(seven_split_ok(split) for split in all_splits([a for _, a, _ in slots], tray)):
            return place
    raise SystemExit(f"seven-clue level {level}: no tray found")


def build_seven(level, facts, rng):
    slots = SEVEN[level]
    place = seven_tray(level, slots, facts, rng)
    tray = [""] * 20
    for (c, i), s in place.items():
        _, answer, lens = slots[c - 1]
        tray[s - 1] = cut(answer, lens)[i]
    answers = [a for _, a, _ in slots]
    check_one_way(answers, tray, len(facts.get("equalPairs", [])))
    rec = regular_record([f" {k}. {p}" for k, (p, _, _) in enumerate(slots, 1)], answers, tray)
    rec["dialetype"] = SEVEN_TITLE
    return rec


def build_templates(plan):
    at = plan["cars"]["template"]["picture"]
    picture = f"imagesc/{CARS[at['level']][at['slot'] - 1][0]}.png"
    car = regular_record([picture] * 6, [""] * 6, [""] * 16)
    seven = regular_record([f" {k}. " for k in range(1, 8)], [""] * 7, [""] * 20)
    seven["dialetype"] = SEVEN_TITLE
    return car, seven


def build_letter_tile(rng):
    lt = LETTER_TILE
    letters = list("".join(lt["answers"]))
    while True:
        rng.shuffle(letters)
        joined = "".join(letters)
        if not any(a in joined for a in lt["answers"]):
            break
    rec = {}
    for k, q in enumerate(lt["clues"], 1):
        rec[f"question{k:02d}F"] = q
    for k, a in enumerate(lt["answers"], 1):
        rec[f"letbox{k:02d}letters{k:02d}"] = len(a)
    for k, a in enumerate(lt["answers"], 1):
        rec[f"thecorrectword{k:02d}F"] = a
    tiles = letters + ["", ""]
    for k, t in enumerate(tiles, 1):
        rec[f"chletter{k:02d}"] = t
    for k in range(1, 21):
        rec[f"chletter{k:02d}Active"] = 1 if k <= 18 else 0
    rec["answersposition"] = 1
    for g, lines in enumerate(lt["facts"], 1):
        for l, line in enumerate(lines, 1):
            rec[f"fact{g:02d}{l}"] = line
    return rec


def write(root, folder, name, rec):
    os.makedirs(os.path.join(root, folder), exist_ok=True)
    with open(os.path.join(root, folder, name), "w", encoding="utf-8") as f:
        json.dump(rec, f, ensure_ascii=False, indent=2)
        f.write("\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", default=ROOT)
    args = ap.parse_args()
    with open(PLAN, encoding="utf-8") as f:
        plan = json.load(f)
    for level in sorted(CARS):
        rng = random.Random(level)
        write(args.root, "levelsc", f"levelc{level}.json",
              build_car(level, plan["cars"]["levels"][str(level)], rng))
    write(args.root, "levelscx", "levelcx1.json", build_cinema1())
    for level in sorted(SEVEN):
        rng = random.Random(level)
        write(args.root, "levelscx", f"levelcx{level}.json",
              build_seven(level, plan["sevenClue"]["levels"].get(str(level), {}), rng))
    car_template, seven_template = build_templates(plan)
    write(args.root, "levelsc", "levelc206.json", car_template)
    write(args.root, "levelscx", "levelcx16.json", seven_template)
    write(args.root, "levelsm", "levelm134.json", build_letter_tile(random.Random(134)))
    print("wrote levelsc/ (201-206), levelscx/ (1, 10-16), levelsm/ (134)")


if __name__ == "__main__":
    sys.exit(main())
