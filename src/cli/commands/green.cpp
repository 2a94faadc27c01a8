// lanyue-cli green: the green weapon window's projection, or its growth table.
#include "cli/commands/commands.h"
#include "core/curve.h"
#include "core/green_calc.h"
#include "core/numeric.h"

using namespace Qt::StringLiterals;

namespace lanyue::cli {

namespace {

// Reads the green form into a sheet, checks it, and then prints either the projection for the end
// level or a table by level.
class Green final : public Command {
public:
    Green()
        : Command("green", "[--table] [--set KEY=VALUE]... [FILE | --code CODE]",
                  "      The green weapon projection: prints PGXEnd=... to XiEnd=....\n"
                  "      Keys are the green window's (Type, LevelInit, PGX, ...). With\n"
                  "      --table: a line \"Level PGX PGS HGX HGS BGX BGS DGX DGS FJ FJTX Xi\"\n"
                  "      (tab-separated), then one line per level from LevelInit to\n"
                  "      LevelEnd, each value as green prints it for that end level.\n") {}

    int run(QStringList args) const override {
        // The flag is taken before PrepareForm reads args, since it belongs to this command and
        // not to the form.
        const bool table = TakeFlag(args, u"--table"_s);
        MemoryForm form(kGreenFields);
        if (auto status = PrepareForm(form, kGreenFields, args)) return *status;
        const GreenWeaponSheet sheet = ReadGreenSheet(form);
        // A null pointer means that every check passed. Otherwise the field's own text is shown,
        // followed by its control name in brackets, and nothing is projected.
        if (const Field* failing = FirstFailingGreenCheck(sheet)) {
            Print(stderr, failing->checkText());
            Print(stderr, u"(%1)"_s.arg(failing->controlName()));
            return kStopped;
        }
        // Branching after the check means that the table and the single projection accept the same
        // sheets.
        if (table) return PrintTable(sheet);
        const GreenProjection projection = ProjectGreenGrowth(sheet);
        // Names and values are paired by index alone, so kGreenResultFields must keep the order in
        // which ProjectGreenGrowth fills its result.
        for (std::size_t i = 0; i < projection.size(); ++i)
            Print(stdout, kGreenResultFields[i]->keyText() + QLatin1Char('=') + projection[i]);
        return kCompleted;
    }

private:
    static int PrintTable(const GreenWeaponSheet& sheet) {
        const QChar tab = QLatin1Char('\t');
        QString header = u"Level"_s;
        // The headings come from the input fields while the rows come from GrowthTable, so both
        // must keep the same column order. Reordering one alone would put values under the wrong
        // names.
        for (const Field* input : kGreenInputFields) header += tab + input->keyText();
        Print(stdout, header);
        for (const GrowthRow& row : GrowthTable(sheet)) {
            QString line = IntToStr(row.level);
            for (const QString& value : row.values) line += tab + value;
            Print(stdout, line);
        }
        return kCompleted;
    }
};

}  // namespace

const Command& GreenCommand() {
    static const Green command;
    return command;
}

}  // namespace lanyue::cli
