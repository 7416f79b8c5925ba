/*
 * Builds the sample household budget in six file formats and recognises which one a message asks
 * for. The formats all draw on budget_lines, so a CSV, a chart and a PDF made with the same
 * revised flag agree on their figures. file_asked matches the wording and returns a pointer to one
 * of the constant descriptions, each of which pairs a name and content type with the function that
 * builds the bytes.
 */
#include "agent/made_files.h"

#include <algorithm>

#include "agent/scripted_agent.h"
#include "formats/office_files.h"
#include "formats/pdf_document.h"
#include "formats/png_image.h"
#include "formats/sqlite_file.h"

namespace velto::agent {

namespace {

struct BudgetLine {
  const char* item;
  int amount;
};

// Whole euros, adding up to 1980; the revised budget adds the insurance line and comes to 2040.
// Item names go into the CSV unquoted, so they must not contain commas, quotes or line breaks.
constexpr BudgetLine kBudget[] = {{"Rent", 1200}, {"Groceries", 350}, {"Transport", 90}, {"Phone", 40}, {"Savings", 300}};
constexpr BudgetLine kRevisedLine{"Insurance", 60};

std::vector<BudgetLine> budget_lines(bool revised) {
  std::vector<BudgetLine> lines(std::begin(kBudget), std::end(kBudget));
  if (revised) lines.push_back(kRevisedLine);
  return lines;
}

int budget_total(const std::vector<BudgetLine>& lines) {
  int total = 0;
  for (const BudgetLine& line : lines) total += line.amount;
  return total;
}

std::string money(int amount) { return std::to_string(amount) + " EUR"; }

constexpr int kChartWidth = 320;
constexpr int kChartHeight = 200;

// One bar per budget line, as tall as its share of the largest.
formats::Picture budget_chart(const std::vector<BudgetLine>& lines) {
  formats::Picture chart(kChartWidth, kChartHeight, {255, 255, 255});
  constexpr formats::Rgb kBar{46, 110, 184};
  constexpr int kMargin = 20;
  const int count = static_cast<int>(lines.size());
  // Five lines give slots of 280 / 5 = 56 pixels, six give 46. The count is not zero because
  // budget_lines starts from the fixed table.
  const int slot = (kChartWidth - 2 * kMargin) / count;
  int largest = 0;
  for (const BudgetLine& line : lines) largest = std::max(largest, line.amount);
  const int tallest = kChartHeight - 2 * kMargin;
  for (int i = 0; i < count; ++i) {
    // Multiplying before dividing matters in whole numbers: groceries get 160 * 350 / 1200 = 46
    // pixels, whereas 350 / 1200 first would give 0. At least one amount must be above zero, or
    // this divides by zero.
    const int height = tallest * lines[i].amount / largest;
    // Rows count from the top, so a bar starts at its upper edge and ends at 180, where the axis
    // begins. In a slot of 56, the bar is 37 wide and set in by 9, which leaves a gap between
    // neighbours.
    chart.fill(kMargin + i * slot + slot / 6, kChartHeight - kMargin - height, slot * 2 / 3, height, kBar);
  }
  chart.fill(kMargin, kChartHeight - kMargin, kChartWidth - 2 * kMargin, 2, {60, 60, 60});  // the axis
  return chart;
}

std::string budget_csv(bool revised) {
  std::string csv = "Item,Amount\r\n";
  for (const BudgetLine& line : budget_lines(revised))
    csv += std::string(line.item) + "," + std::to_string(line.amount) + "\r\n";
  return csv;
}

std::string budget_xlsx(bool revised) {
  const std::vector<BudgetLine> lines = budget_lines(revised);
  formats::Sheet budget{"Budget", {{{"Item"}, {"Amount"}}}};
  for (const BudgetLine& line : lines) budget.rows.push_back({{line.item}, {std::to_string(line.amount), true}});
  // The total is a figure worked out here, not a formula, so editing an amount in the finished
  // sheet leaves it unchanged.
  budget.rows.push_back({{"Total"}, {std::to_string(budget_total(lines)), true}});
  return formats::xlsx_of({budget, formats::Sheet{"Notes", {}}});
}

std::string budget_docx(bool revised) {
  const std::vector<BudgetLine> lines = budget_lines(revised);
  // The sentence about rent is fixed text; it holds because 1200 is the largest amount in both
  // versions and needs rewording if the table changes that.
  return formats::docx_of("Budget summary",
                          {"This month's spending comes to " + money(budget_total(lines)) + ", rent being the largest part.",
                           "The chart below shows each part of the budget."},
                          {formats::png_of(budget_chart(lines)), kChartWidth, kChartHeight, "Budget chart"});
}

std::string budget_pdf(bool revised) {
  const std::vector<BudgetLine> lines = budget_lines(revised);
  std::vector<std::string> texts;
  for (const BudgetLine& line : lines) texts.push_back(std::string(line.item) + ": " + money(line.amount));
  // The advice is fixed too: only the total and the list of amounts follow the revised flag.
  return formats::pdf_of({
      {"Budget report", {"A look at this month's household budget.", "Total: " + money(budget_total(lines))}},
      {"Where the money goes", texts},
      {"Next steps", {"Keep groceries under 400 EUR.", "Raise savings when the phone contract ends."}},
  });
}

std::string budget_database(bool revised) {
  // The flag is captured by value, and the rows are inserted in table order after the table is
  // created.
  return formats::sqlite_file_of([revised](storage::Database& db) {
    db.exec("CREATE TABLE budget (item TEXT NOT NULL, amount INTEGER NOT NULL)");
    for (const BudgetLine& line : budget_lines(revised))
      db.prepare("INSERT INTO budget (item, amount) VALUES (?, ?)")
          .bind_all(line.item, static_cast<std::int64_t>(line.amount))
          .run();
  });
}

std::string budget_png(bool revised) { return formats::png_of(budget_chart(budget_lines(revised))); }

const FileToMake kTable{"budget.csv", "text/csv", "table", budget_csv};
const FileToMake kSpreadsheet{"budget.xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
                              "spreadsheet", budget_xlsx};
const FileToMake kDocument{"budget-summary.docx",
                           "application/vnd.openxmlformats-officedocument.wordprocessingml.document", "document",
                           budget_docx};
const FileToMake kPdf{"budget-report.pdf", "application/pdf", "PDF", budget_pdf};
const FileToMake kDatabase{"budget.db", "application/vnd.sqlite3", "database", budget_database};
const FileToMake kChart{"budget-chart.png", "image/png", "chart", budget_png};

}  // namespace

std::optional<FileAsked> file_asked(const std::string& text) {
  struct Kind {
    std::initializer_list<const char*> nouns;
    const FileToMake& file;
  };
  // Kinds are tried in this order and the first match wins, so a message that matches both "csv"
  // and "pdf" gets the CSV, whichever it mentions first.
  const Kind kinds[] = {
      {{"csv"}, kTable},       {{"spreadsheet"}, kSpreadsheet}, {{"document"}, kDocument},
      {{"pdf"}, kPdf},         {{"database"}, kDatabase},       {{"picture", "chart"}, kChart},
  };
  for (const Kind& kind : kinds)
    for (const char* noun : kind.nouns) {
      const std::string make_a = std::string("make a ") + noun, make_me_a = std::string("make me a ") + noun;
      const std::string update_the = std::string("update the ") + noun, update_my = std::string("update my ") + noun;
      // The result points at the constant behind the reference, not at the local table, so it
      // stays valid after the return. "make me a picture" gives the chart with false, "update my
      // chart" the same file with true.
      if (after_keyword(text, {make_a.c_str(), make_me_a.c_str()})) return FileAsked{&kind.file, false};
      if (after_keyword(text, {update_the.c_str(), update_my.c_str()})) return FileAsked{&kind.file, true};
    }
  return std::nullopt;
}

}  // namespace velto::agent
