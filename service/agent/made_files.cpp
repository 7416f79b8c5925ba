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

constexpr BudgetLine kBudget[] = {{"Rent", 1200}, {"Groceries", 350}, {"Transport", 90}, {"Phone", 40}, {"Savings", 300}};

int budget_total() {
  int total = 0;
  for (const BudgetLine& line : kBudget) total += line.amount;
  return total;
}

std::string money(int amount) { return std::to_string(amount) + " EUR"; }

constexpr int kChartWidth = 320;
constexpr int kChartHeight = 200;

// One bar per budget line, as tall as its share of the largest.
formats::Picture budget_chart() {
  formats::Picture chart(kChartWidth, kChartHeight, {255, 255, 255});
  constexpr formats::Rgb kBar{46, 110, 184};
  constexpr int kMargin = 20;
  constexpr int kCount = sizeof kBudget / sizeof kBudget[0];
  const int slot = (kChartWidth - 2 * kMargin) / kCount;
  int largest = 0;
  for (const BudgetLine& line : kBudget) largest = std::max(largest, line.amount);
  const int tallest = kChartHeight - 2 * kMargin;
  for (int i = 0; i < kCount; ++i) {
    const int height = tallest * kBudget[i].amount / largest;
    chart.fill(kMargin + i * slot + slot / 6, kChartHeight - kMargin - height, slot * 2 / 3, height, kBar);
  }
  chart.fill(kMargin, kChartHeight - kMargin, kChartWidth - 2 * kMargin, 2, {60, 60, 60});  // the axis
  return chart;
}

std::string budget_csv() {
  std::string csv = "Item,Amount\r\n";
  for (const BudgetLine& line : kBudget) csv += std::string(line.item) + "," + std::to_string(line.amount) + "\r\n";
  return csv;
}

std::string budget_xlsx() {
  formats::Sheet budget{"Budget", {{{"Item"}, {"Amount"}}}};
  for (const BudgetLine& line : kBudget) budget.rows.push_back({{line.item}, {std::to_string(line.amount), true}});
  budget.rows.push_back({{"Total"}, {std::to_string(budget_total()), true}});
  return formats::xlsx_of({budget, formats::Sheet{"Notes", {}}});
}

std::string budget_docx() {
  return formats::docx_of("Budget summary",
                          {"This month's spending comes to " + money(budget_total()) + ", rent being the largest part.",
                           "The chart below shows each part of the budget."},
                          {formats::png_of(budget_chart()), kChartWidth, kChartHeight, "Budget chart"});
}

std::string budget_pdf() {
  std::vector<std::string> lines;
  for (const BudgetLine& line : kBudget) lines.push_back(std::string(line.item) + ": " + money(line.amount));
  return formats::pdf_of({
      {"Budget report", {"A look at this month's household budget.", "Total: " + money(budget_total())}},
      {"Where the money goes", lines},
      {"Next steps", {"Keep groceries under 400 EUR.", "Raise savings when the phone contract ends."}},
  });
}

std::string budget_database() {
  return formats::sqlite_file_of([](storage::Database& db) {
    db.exec("CREATE TABLE budget (item TEXT NOT NULL, amount INTEGER NOT NULL)");
    for (const BudgetLine& line : kBudget)
      db.prepare("INSERT INTO budget (item, amount) VALUES (?, ?)")
          .bind_all(line.item, static_cast<std::int64_t>(line.amount))
          .run();
  });
}

std::string budget_png() { return formats::png_of(budget_chart()); }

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

const FileToMake* file_asked(const std::string& text) {
  struct Request {
    std::initializer_list<const char*> words;
    const FileToMake& file;
  };
  const Request requests[] = {
      {{"make a csv", "make me a csv"}, kTable},
      {{"make a spreadsheet", "make me a spreadsheet"}, kSpreadsheet},
      {{"make a document", "make me a document"}, kDocument},
      {{"make a pdf", "make me a pdf"}, kPdf},
      {{"make a database", "make me a database"}, kDatabase},
      {{"make a picture", "make me a picture", "make a chart", "make me a chart"}, kChart},
  };
  for (const Request& request : requests)
    if (after_keyword(text, request.words)) return &request.file;
  return nullptr;
}

}  // namespace velto::agent
