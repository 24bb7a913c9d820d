"""What Orca is to say of Веданор, on every edition it reads, and how a run
hears it: Orca started in the run's own session with a log of its speech
alone, and each thing said looked for between the step it belongs to and the
next.

SAID is the spoken table: what a person must hear, by what it is, as a
pattern over one of Orca's utterances. The desktop run (orca_run.py) and the
run over Chromium (tests/ui_web/orca_web_e2e.py) both check against it. TEXT
is what of a box or dialog is its text, which a run may ask to hear once."""

import os
import re
import subprocess
import time
from pathlib import Path

import vedanor_e2e as oracle
from screen import Failure

PACE = 0.3  # seconds between a person's keys
LAG = 1.5  # seconds Orca may take to say what a step showed


def _lines(lines):
    """Lines of one text said in one breath, whatever joins them."""
    return r"\s*".join(re.escape(line.strip()) for line in lines)


def _box(caption, text):
    """A box or dialog said by its caption, its role's name or none, then its text."""
    return re.escape(caption.strip()) + r"(?: dialog| alert)?\s*" + text


def _words(text):
    """A text said in one breath, whatever spaces and line ends part its words."""
    return r"\s+".join(re.escape(word) for word in text.split())


TEXT = {
    "About": _lines(oracle.ABOUT_LINES),
    "Help": _words(oracle.HELP_TEXT.split(".")[0]),
    "the hint": re.escape(oracle.HINT),
    "the first meaning": re.escape(oracle.MEANINGS[0]),
    "the fateful years": _lines(oracle.FATEFUL_YEARS.split("\n")),
    "the dream reading": re.escape("Болото - плакать будешь."),
    "the casting introduction": _words(oracle.spoken(oracle.INTRODUCTION).split(".")[0]),
    "the casting prompt": re.escape(oracle.PROMPT),
    "the coin dialog": r"Нажмите клавишу Enter\.",
    "the picture in words": r"Гексаграмма, черты сверху вниз: ",
    "the exit question": r"Выйти из программы\?",
}

SAID = {
    "the main window": r"Веданор for Windows",
    "About": _box("О программе", TEXT["About"]),
    "Help": _box("Справка", TEXT["Help"]),
    "the hint": TEXT["the hint"],
    "the surname field by its name": r"^Ф:",
    "a word of the field": r"Иванов",
    "the empty first name field by its name": r"^И:",
    "the year field by its name": r"^Год:",
    "the first meaning": TEXT["the first meaning"],
    "the fateful years": TEXT["the fateful years"],
    "the list by its prompt": r"^Что приснилось:",
    "the selected keyword": r"^Арбузы",
    "the keyword moved to": r"^Болото",
    "the keyword a letter moves to": r"^Блины",
    "the dream reading": TEXT["the dream reading"],
    "the casting introduction": _box("Гексаграммы", TEXT["the casting introduction"]),
    "the casting prompt": TEXT["the casting prompt"],
    "the coin dialog": _box("Гексаграммы", TEXT["the coin dialog"]),
    "the picture in words": TEXT["the picture in words"],
    "the exit question": _box("Выход", TEXT["the exit question"]),
}


class Speech:
    """What Orca says, read from its speech log once it has ended: each
    expectation is looked for among the utterances between the step it was
    made at and the next step."""

    def __init__(self, path):
        self.path = path
        self.steps = []  # (time of day in seconds, what)
        self.expected = []  # (step index, what, pattern, once)
        self.unsaid = []  # (what, pattern): heard nowhere in the run

    @staticmethod
    def now():
        t = time.time()
        local = time.localtime(t)
        return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec + (t % 1)

    def mark(self, what):
        self.steps.append((self.now(), what))

    def expect(self, what, pattern=None, once=False):
        """pattern: what the table says of it, unless given; once: its TEXT
        in one utterance of the step, not read a second time."""
        self.expected.append((len(self.steps) - 1, what, SAID[what] if pattern is None else pattern, once))

    def never(self, what, pattern):
        self.unsaid.append((what, pattern))

    def utterances(self):
        text = self.path.read_text(encoding="utf-8", errors="replace")
        said = []
        for hours, minutes, seconds, utterance in re.findall(
                r"^(\d\d):(\d\d):(\d\d\.\d+) - SPEECH OUTPUT: '(.*?)'\s*\[?(?:\{[^{}]*\})?\]?$", text, re.M | re.S):
            said.append((int(hours) * 3600 + int(minutes) * 60 + float(seconds), " ".join(utterance.split())))
        return said

    def check(self, log):
        said = self.utterances()
        log(f"Orca said {len(said)} things")
        failures = []
        for step, what, pattern, once in self.expected:
            start = self.steps[step][0]
            end = self.steps[step + 1][0] if step + 1 < len(self.steps) else float("inf")
            # A reader may lag behind: what it says just after the next step still counts.
            heard = [u for t, u in said if start <= t < end + LAG]
            if any(re.search(pattern, u) for u in heard):
                log(f"Orca said {what}")
            else:
                failures.append(f"Orca did not say {what} ({pattern!r}) at {self.steps[step][1]}; it said {heard!r}")
            if once:
                # A second reading follows the first at once: counted up to the next step,
                # whose box may say the same, unless the first lagged past it.
                read = [u for t, u in said if start <= t < end and re.search(TEXT[what], u)] or \
                       [u for u in heard if re.search(TEXT[what], u)]
                if len(read) > 1:
                    failures.append(f"Orca read the text of {what} {len(read)} times at {self.steps[step][1]}: {read!r}")
        for what, pattern in self.unsaid:
            heard = [u for t, u in said if self.steps and t >= self.steps[0][0] and re.search(pattern, u)]
            if heard:
                failures.append(f"Orca said {what}: {heard[:4]!r}")
        if failures:
            raise Failure("\n".join(failures))


def wait_for_orca(deadline):
    """Until Orca is on the accessibility bus."""
    import pyatspi
    until = time.monotonic() + deadline.left(30)
    while time.monotonic() < until:
        if any(app is not None and app.name == "orca" for app in pyatspi.Registry.getDesktop(0)):
            return
        time.sleep(0.1)
    raise Failure("Orca did not come up on the accessibility bus")


def log_speech(orca_data, path):
    """Has Orca write what it speaks, and only that, to path: its own debug log
    holds every event too, and writing that slows Orca down so much on a busy
    machine that it answers the toolkit's key events too late, and the keys
    then reach it out of order. VEDANOR_ORCA_DEBUG=1 keeps the debug log as
    well (orca-debug.out)."""
    orca_data.mkdir(parents=True, exist_ok=True)
    (orca_data / "orca-customizations.py").write_text(f"""import logging
_to_file = logging.FileHandler({str(path)!r}, encoding="utf-8")
_to_file.setFormatter(logging.Formatter("%(asctime)s.%(msecs)03d - %(message)s", "%H:%M:%S"))
logging.getLogger("speech").addHandler(_to_file)
""", encoding="utf-8")


def start_orca(out_dir, env, output):
    """Orca in the run's own session (its --replace ends only the Orcas of the
    run's own space), with its speech logged to out_dir/orca-speech.log;
    returns (process, Speech)."""
    speech_log = out_dir / "orca-speech.log"
    log_speech(Path(env["XDG_DATA_HOME"]) / "orca", speech_log)
    command = ["orca", "--replace"]
    if os.environ.get("VEDANOR_ORCA_DEBUG"):
        command.append(f"--debug-file={out_dir / 'orca-debug.out'}")
    orca = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=output, stderr=subprocess.STDOUT)
    return orca, Speech(speech_log)
