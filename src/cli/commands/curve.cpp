// lanyue-cli curve: the twelve figures over a range of one key's values.
#include "core/curve.h"

#include "cli/commands/commands.h"
#include "core/analysis_text.h"
#include "core/numeric.h"

using namespace Qt::StringLiterals;

namespace lanyue::cli {

namespace {

// Checks the range completely before it loads the form, then has ComputeCurve evaluate the sheet
// at each x and prints the points as a tab-separated table.
class Curve final : public Command {
public:
    Curve()
        : Command("curve",
                  "--x KEY=FROM..TO [--step N] [--set KEY=VALUE]...\n"
                  "                  [FILE | --code CODE]",
                  "      The twelve figures for each value x of one numeric main-window key\n"
                  "      from FROM to TO by N (default 1): a line \"KEY\" and the figure names,\n"
                  "      then one line per x, tab-separated; twelve x where the calculation\n"
                  "      does not complete. At most 10001 rows. No boxes or warnings.\n") {}

    int run(QStringList args) const override {
        QList<std::pair<QString, QString>> options;
        if (auto problem = TakeOptions(args, {u"--x"_s, u"--step"_s}, options))
            return Usage(*problem);
        const Field* field = nullptr;
        std::optional<CurveRange> range;
        // Kept apart from range because --step may come before --x, and parsing --x replaces the
        // whole range. It is put into the range after the loop.
        std::int64_t step = 1;
        for (const auto& [name, value] : options) {
            if (name == u"--step") {
                const auto number = WholeNumber(value);
                if (!number || *number <= 0)
                    return Usage(u"--step needs a positive whole number, got \"%1\""_s.arg(value));
                step = *number;
                continue;
            }
            const qsizetype equals = value.indexOf(QLatin1Char('='));
            // indexOf gives -1 without an equals sign and 0 when the key is empty. Both are
            // refused, so left(equals) below has at least one character.
            if (equals <= 0) return Usage(u"--x needs KEY=FROM..TO, got \"%1\""_s.arg(value));
            const QString key = value.left(equals);
            // When --x is repeated, the later one replaces both field and range.
            field = FieldForKey(kMainFields, key);
            if (!field) return Usage(u"unknown key %1"_s.arg(key));
            if (!IsCurveField(*field)) return Usage(u"%1 is not a number"_s.arg(key));
            range = ParseCurveRange(QStringView(value).mid(equals + 1));
            if (!range)
                return Usage(u"--x needs KEY=FROM..TO with whole numbers, got \"%1\""_s.arg(value));
        }
        // The loop returns whenever a range fails to parse, so a field that is set here also means
        // that range holds a value and may be dereferenced.
        if (!field) return Usage(u"curve needs --x KEY=FROM..TO"_s);
        range->step = step;
        // FROM equal to TO is allowed and describes a single point.
        if (range->from > range->to)
            return Usage(u"--x needs FROM at most TO, got %1"_s.arg(CurveRangeText(*range)));
        // Counted before anything is computed, so an oversized request costs no calculation. From
        // 0 to 10000 by 1 makes 10001 points, both ends included.
        if (CurvePointCount(*range) > kMaxCurvePoints)
            return Usage(u"more than %1 rows"_s.arg(kMaxCurvePoints));
        MemoryForm form(kMainFields);
        if (auto status = PrepareForm(form, kMainFields, args)) return *status;
        const QChar tab = QLatin1Char('\t');
        QString header = field->keyText();
        for (int i = 0; i < kFigureCount; ++i) header += tab + FigureName(static_cast<Figure>(i));
        Print(stdout, header);
        for (const CurvePoint& point : ComputeCurve(form, *field, *range)) {
            QString line = IntToStr(point.x);
            // The figures are walked even for a point that did not complete, so its row keeps the
            // same number of columns as the header.
            for (const std::int64_t figure : point.evaluation.figures) {
                line += tab;
                line += point.evaluation.completed() ? IntToStr(figure) : u"x"_s;
            }
            Print(stdout, line);
        }
        // Rows of x do not change the exit code: a curve with points that stop still counts as
        // completed.
        return kCompleted;
    }
};

}  // namespace

const Command& CurveCommand() {
    static const Curve command;
    return command;
}

}  // namespace lanyue::cli
