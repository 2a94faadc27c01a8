"""Reads the windows as a screen reader does, through AT-SPI alone.

Run by run.sh inside a D-Bus session with the accessibility bus, on an X
screen of 1366x768 with a window manager. Prints what a screen reader says
for the main window's first controls in focus order, and one line per
failed check; exits 1 when any check fails.
"""
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

LANYUE, CLI, FOLDER = sys.argv[1:4]
INPUT_ROLES = {"text", "combo box", "check box", "radio button", "spin button"}
CONTROL_ROLES = INPUT_ROLES | {"push button", "list", "table", "tree", "page tab", "tree table"}
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL " + what, flush=True)
    return ok


def wait_for(find, seconds=20, what="something"):
    end = time.time() + seconds
    while time.time() < end:
        found = find()
        if found:
            return found
        time.sleep(0.2)
    raise SystemExit("FAIL gave up waiting for " + what)


def walk(acc):
    yield acc
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def app_named(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == name:
            return app
    return None


def window(app, title):
    for i in range(app.childCount):
        w = app.getChildAtIndex(i)
        if w is not None and w.name == title:
            return w
    return None


def states(acc):
    return acc.getState()


def find(root, role, name=None):
    for acc in walk(root):
        if acc.getRoleName() == role and (name is None or acc.name == name):
            return acc
    return None


def key(*keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True)
    time.sleep(0.4)


def activate(title):
    subprocess.run(["xdotool", "search", "--name", "^" + title + "$", "windowactivate"],
                   check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.5)


def group_of(acc):
    parent = acc.parent
    while parent is not None and parent.getRoleName() not in ("panel", "frame", "filler", "dialog"):
        parent = parent.parent
    return parent.name if parent is not None and parent.getRoleName() == "panel" else ""


# A table of each of 分析's tabs, read as a screen reader reads it once its
# tab is in front: its name, its column headers, and a row's header.
TABLES_READ = {
    "加点": ("单项加点的收益", ["PG下限", "PG上限", "YG下限", "YG上限", "总攻", "生命", "精气", "体力",
                         "负重", "防御", "总伤下限", "总伤上限"], 4, "体魄 +10"),
    "对比": ("数值", ["数值", "对比文件", "当前", "变化(当前−文件)"], 9, "防御"),
}


def read_table(win, tab, name, columns, row_at, row_name):
    table = wait_for(lambda: next((acc for acc in walk(win) if acc.getRoleName() == "table"
                                   and acc.name == name
                                   and states(acc).contains(pyatspi.STATE_SHOWING)), None),
                     5, f"the table {name}")
    if not check(table is not None, f"分析: {tab} has no table named {name}"):
        return
    cells = wait_for(lambda: table.queryTable() if table.queryTable().nRows > row_at else None,
                     5, f"the rows of {name}")
    if not check(cells is not None, f"分析: {tab}'s table {name} has no row {row_at}"):
        return
    headers = [cells.getColumnHeader(c).name for c in range(cells.nColumns)]
    if columns is not None:
        check(headers == columns, f"分析: {tab}'s table {name} has the columns {headers}")
    check(all(headers), f"分析: {tab}'s table {name} has a column without a header: {headers}")
    row = cells.getRowHeader(row_at)
    check(row is not None and row.name == row_name,
          f"分析: {tab}'s table {name}: row {row_at} is headed {row.name if row else None!r}")
    value = cells.getAccessibleAt(row_at, 1)
    check(value is not None and value.name != "", f"分析: {tab}'s table {name}: an empty cell")
    print(f"{tab}: {name}, columns {headers}, row {row_at} {row.name if row else None}: "
          f"{value.name if value else None}", flush=True)


def check_names(win, title):
    """Every control named; no two inputs alike; none named after its group."""
    seen = {}
    for acc in walk(win):
        role = acc.getRoleName()
        if role not in CONTROL_ROLES:
            continue
        if role == "list" and acc.parent is not None and acc.parent.getRoleName() == "combo box":
            continue  # a combo box's own drop-down, spoken as the combo box
        check(acc.name != "", f"{title}: a {role} has no name")
        if role in INPUT_ROLES and acc.name:
            check(acc.name not in seen, f"{title}: two inputs are both named {acc.name!r}")
            seen[acc.name] = acc
            group = group_of(acc)
            check(not group or acc.name != group,
                  f"{title}: a {role} is named after its group {group!r}")
    return seen


def focused(root):
    for acc in walk(root):
        if states(acc).contains(pyatspi.STATE_FOCUSED) and acc.getRoleName() in CONTROL_ROLES:
            return acc
    return None


def start(env_extra=None):
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    env.update(env_extra or {})
    process = subprocess.Popen([LANYUE], cwd=FOLDER, env=env)
    app = wait_for(lambda: app_named("lanyue"), what="lanyue on the accessibility bus")
    main = wait_for(lambda: window(app, "澜岳属性计算"), what="the main window")
    time.sleep(1.5)  # the first paint and the window manager's placement
    return process, app, main


def stop(process):
    process.terminate()
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()


def light_run():
    process, app, main = start()
    try:
        names = check_names(main, "main window")
        for name in ("力量", "武器 下限", "武器 上限", "生命增加比例", "五气朝原", "仙族", "对方普防"):
            check(name in names, f"main window: no input named {name!r}")
        check(find(main, "push button", "力量 加一") is not None, "main window: no 力量 加一")
        check(find(main, "push button", "力量 减一") is not None, "main window: no 力量 减一")

        # What a screen reader says as the player tabs through the window.
        activate("澜岳属性计算")
        print("Focus order of the main window, as read:")
        for n in range(10):
            acc = wait_for(lambda: focused(main), 5, "a focused control")
            said = f"{acc.name}, {acc.getRoleName()}"
            if acc.description and acc.description != acc.name:
                said += f", {acc.description}"
            print(f"  {n + 1}. {said}", flush=True)
            key("Tab")

        # One press of 计算 and the log, through the accessibility interface alone.
        log = find(main, "text", "计算结果")
        check(log is not None, "main window: no log named 计算结果")
        find(main, "push button", "计算").queryAction().doAction(0)
        time.sleep(1)
        text = log.queryText()
        shown = text.getText(0, text.characterCount).strip("\n")
        expected = subprocess.run([CLI, "calc", os.path.join(FOLDER, "config.txt")],
                                  capture_output=True, text=True, check=True).stdout.strip("\n")
        check(shown == expected, "the log read through AT-SPI differs from lanyue-cli calc:\n"
              + shown + "\n---\n" + expected)

        # 复制口令, then 粘贴口令 over a changed 力量: the confirmation reads as a
        # dialog with its changes as a table, and 应用 brings the sheet back.
        activate("澜岳属性计算")
        key("ctrl+shift+c")

        def status_named(prefix):
            return next((acc for acc in walk(main) if acc.getRoleName() == "status bar"
                         and acc.name.startswith(prefix)), None)

        check(wait_for(lambda: status_named("已复制配置口令"), 5, "the copy's status") is not None,
              "main window: no status bar says the code was copied")
        strength = find(main, "text", "力量").queryEditableText()
        strength.setTextContents("50")
        time.sleep(0.5)
        key("ctrl+shift+v")
        paste = wait_for(lambda: window(app, "粘贴口令"), 5, "the 粘贴口令 dialog")
        check_names(paste, "粘贴口令")
        question = find(paste, "label", "应用这个配置口令？它改变以下 2 项：")
        check(question is not None, "粘贴口令: its question is not read")
        table = find(paste, "table")
        if check(table is not None, "粘贴口令: no table of changes"):
            cells = table.queryTable()
            row = [cells.getAccessibleAt(0, c).name for c in range(cells.nColumns)]
            headers = [cells.getColumnHeader(c).name for c in range(cells.nColumns)]
            check(row == ["力量", "50", "4"], f"粘贴口令: the first change reads {row}")
            check(headers == ["项目", "现在", "口令中"], f"粘贴口令: the columns are {headers}")
        find(paste, "push button", "应用").queryAction().doAction(0)
        time.sleep(0.5)
        shown = find(main, "text", "力量").queryText()
        check(shown.getText(0, shown.characterCount) == "4", "粘贴口令: 力量 did not come back")
        check(status_named("已应用配置口令") is not None, "main window: no status bar says it applied")

        # The green weapon window.
        find(main, "push button", "绿武计算").queryAction().doAction(0)
        green = wait_for(lambda: window(app, "绿武计算"), what="the green weapon window")
        names = check_names(green, "green weapon window")
        for name in ("当前 普攻 下限", "当前 普攻 上限", "到达 普攻 下限", "到达 普攻 上限", "到达等级"):
            check(name in names, f"green weapon window: no input named {name!r}")
        find(green, "push button", "关闭").queryAction().doAction(0)
        time.sleep(0.5)

        # 分析 by its key, its tabs by theirs.
        activate("澜岳属性计算")
        key("ctrl+shift+a")
        analysis = wait_for(lambda: window(app, "分析"), what="分析")
        time.sleep(2)
        check_names(analysis, "分析")
        tabs = find(analysis, "page tab list")
        names = [tabs.getChildAtIndex(i).name for i in range(tabs.childCount)
                 if tabs.getChildAtIndex(i).getRoleName() == "page tab"]
        check(names == ["加点", "明细", "对比", "曲线", "方案", "历史"], f"分析: tabs are {names}")

        def selected():
            for i in range(tabs.childCount):
                tab = tabs.getChildAtIndex(i)
                # Qt marks the current tab focused (and selected, in later versions).
                current = states(tab).contains(pyatspi.STATE_SELECTED) or states(tab).contains(
                    pyatspi.STATE_FOCUSED)
                if tab.getRoleName() == "page tab" and current:
                    return tab.name
            return None

        def sideways():
            """Horizontal scroll bars that show and can move, in 分析."""
            bars = []
            for acc in walk(analysis):
                if acc.getRoleName() != "scroll bar":
                    continue
                # Qt states no orientation: a horizontal bar is wider than high.
                e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                if e.width <= e.height or not states(acc).contains(pyatspi.STATE_SHOWING):
                    continue
                value = acc.queryValue()
                if value.maximumValue > value.minimumValue:
                    bars.append(acc)
            return bars

        # A status line is announced when it changes: a bad 力量 typed through
        # the accessibility interface is heard from 分析's status bars.
        heard = []

        def hear(event):
            if event.source is not None and event.source.getRoleName() == "status bar":
                heard.append(event.source.name)

        pyatspi.Registry.registerEventListener(hear, "object:property-change:accessible-name")
        strength = find(main, "text", "力量").queryEditableText()
        strength.setTextContents("x")
        end = time.time() + 5
        while time.time() < end and not any("力量值输入有误" in h for h in heard):
            GLib.MainContext.default().iteration(False)
            time.sleep(0.05)
        pyatspi.Registry.deregisterEventListener(hear, "object:property-change:accessible-name")
        check(any("力量值输入有误" in h for h in heard),
              f"分析: no status bar announced the bad 力量 (heard {heard})")
        strength.setTextContents("4")
        time.sleep(1)

        frame_main = main.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        frame_analysis = analysis.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        print(f"main window {tuple(frame_main)}, 分析 {tuple(frame_analysis)}")
        overlap = (frame_main.x < frame_analysis.x + frame_analysis.width
                   and frame_analysis.x < frame_main.x + frame_main.width
                   and frame_main.y < frame_analysis.y + frame_analysis.height
                   and frame_analysis.y < frame_main.y + frame_main.height)
        check(not overlap, "分析 covers the main window")

        activate("分析")
        for keys, tab in (([], "加点"), (["ctrl+Tab"], "明细"), (["ctrl+Next"], "对比"),
                          (["ctrl+Tab"], "曲线"), (["ctrl+Prior"], "对比"),
                          (["ctrl+shift+Tab"], "明细"), (["ctrl+Tab", "ctrl+Tab", "ctrl+Tab"], "方案"),
                          (["ctrl+Tab"], "历史"), (["ctrl+Tab"], "加点")):
            for k in keys:
                key(k)
            check(selected() == tab, f"分析: after {keys} the tab is {selected()}, not {tab}")
            time.sleep(0.5)
            if tab in TABLES_READ:
                name, columns, row_at, row_name = TABLES_READ.pop(tab)
                read_table(analysis, tab, name, columns, row_at, row_name)
            shots = os.environ.get("LANYUE_ATSPI_SHOTS")
            if shots:  # the screen as the player sees it, tab by tab
                subprocess.run(["import", "-window", "root",
                                os.path.join(shots, f"1366x768-{selected()}.png")], check=True)
            for bar in sideways():
                value = bar.queryValue()
                check(False, f"分析: {selected()} scrolls sideways by "
                      f"{value.maximumValue - value.minimumValue:.0f} px")
        check(not TABLES_READ, f"分析: tables never read: {list(TABLES_READ)}")
        key("ctrl+shift+m")
        check(wait_for(lambda: states(main).contains(pyatspi.STATE_ACTIVE) or None, 5,
                       "the main window to come to the front"), "Ctrl+Shift+M")
    finally:
        stop(process)


def edge_contrast(shot, x, y, size):
    """The strongest contrast within a square of the screenshot against its commonest colour."""
    out = subprocess.run(["convert", shot, "-crop", f"{size}x{size}+{x}+{y}", "txt:-"],
                         capture_output=True, text=True, check=True).stdout
    colours = []
    for line in out.splitlines()[1:]:
        hexcolour = line.split("#")[1][:6]
        colours.append(tuple(int(hexcolour[i:i + 2], 16) for i in (0, 2, 4)))

    def luminance(c):
        def channel(v):
            v /= 255
            return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
        r, g, b = (channel(v) for v in c)
        return 0.2126 * r + 0.7152 * g + 0.0722 * b

    background = max(set(colours), key=colours.count)
    lb = luminance(background)
    best = 1.0
    for c in set(colours):
        lc = luminance(c)
        best = max(best, (max(lc, lb) + 0.05) / (min(lc, lb) + 0.05))
    return best


def dark_run():
    with open(os.path.join(FOLDER, "lanyue.ini"), "w", encoding="utf-8") as ini:
        ini.write("[Display]\nZoom=100\nTheme=dark\n")
    process, app, main = start()
    try:
        box = find(main, "check box", "五气朝原")
        e = box.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        shot = os.path.join(FOLDER, "dark.png")
        subprocess.run(["import", "-window", "root", shot], check=True)
        # The indicator stands at the box's left, as high as the box; a
        # margin of background around it.
        ratio = edge_contrast(shot, e.x, e.y, e.height)
        print(f"dark theme: the unticked check box's edge at {ratio:.2f}:1 against its background")
        check(ratio >= 3.0, f"dark theme: a check box's edge is {ratio:.2f}:1, under 3:1")
    finally:
        stop(process)


light_run()
dark_run()
if failures:
    print(f"{len(failures)} checks failed")
    sys.exit(1)
print("ok   every window read through AT-SPI")
