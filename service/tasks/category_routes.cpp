/*
 * Serves the listing, creating, editing and deleting of a profile's task categories. The handlers
 * check their input, work through one shared CategoryStore under the request's access, and answer
 * with category JSON or an empty response. Bad input, unknown slugs and taken slugs leave as
 * thrown HTTP errors before anything is written. The slug is derived from the label once, at
 * creation, and identifies the category from then on.
 */
#include "tasks/category_routes.h"

#include "http/http_error.h"
#include "http/json_body.h"
#include "http/trimmed.h"
#include "tasks/task_fields.h"

namespace velto::tasks {

namespace {

using nlohmann::json;

constexpr std::size_t kLabelMax = 60;
constexpr std::size_t kCategoryDescriptionMax = 500;

json category_json(const Category& c) {
  return {{"slug", c.slug}, {"label", c.label}, {"description", c.description ? json(*c.description) : json(nullptr)}};
}

// A missing label becomes empty text and is refused like a blank one. Create and edit share this,
// so an edit must send the label even to change only the description.
std::string label_from(const http::JsonBody& body) {
  const std::string label = http::trimmed(body.optional_string("label", "The label").value_or(""));
  if (label.empty()) throw http::bad_request("Give the category a name.");
  if (label.size() > kLabelMax) throw http::bad_request("A category name is at most 60 characters.");
  return label;
}

// "Tax & GST" → "tax-gst". A label with no Latin letters or digits gets a numbered slug.
std::string slug_of(const std::string& label) {
  // A run of other characters collapses to one dash, and none is kept at either end. Bytes of
  // non-ASCII UTF-8 text count as such characters, so a label made only of them yields an empty
  // slug.
  std::string slug;
  for (unsigned char c : label) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) slug += static_cast<char>(c);
    else if (c >= 'A' && c <= 'Z') slug += static_cast<char>(c - 'A' + 'a');
    else if (!slug.empty() && slug.back() != '-') slug += '-';
  }
  while (!slug.empty() && slug.back() == '-') slug.pop_back();
  return slug.substr(0, 64);
}

std::string slug_param(const http::Request& request) {
  const std::string& slug = request.params.at("slug");
  if (!is_slug(slug)) throw http::not_found("There is no such category.");
  return slug;
}

}  // namespace

void register_category_routes(http::Router& router, storage::Database& db) {
  // The handlers capture store by value, which keeps the CategoryStore alive after this function
  // returns; db must outlive them too.
  auto store = std::make_shared<CategoryStore>(db);
  CategoryStore& categories = *store;
  router.add("GET", "/v1/agent/tasks/categories", [store, &categories](http::Request& request) {
    json out = json::array();
    for (const Category& c : categories.list(*request.access)) out.push_back(category_json(c));
    return http::Response::envelope(out);
  });
  router.add("POST", "/v1/agent/tasks/categories", [store, &categories](http::Request& request) {
    const http::JsonBody body(request);
    Category c{"", label_from(body), std::nullopt};
    const std::string base = slug_of(c.label);
    // Only labels without a usable slug are numbered: category, category-2, category-3. "Tax &
    // GST" and "tax gst" both give tax-gst, so the second is refused with 409.
    c.slug = base.empty() ? "category" : base;
    if (base.empty())
      for (int n = 2; categories.find(*request.access, c.slug); ++n) c.slug = "category-" + std::to_string(n);
    if (!categories.add(*request.access, c))
      throw http::HttpError(409, "CATEGORY_EXISTS", "You have a category called " + c.label + " already.");
    return http::Response::envelope(category_json(c), 201);
  });
  router.add("PUT", "/v1/agent/tasks/categories/:slug", [store, &categories](http::Request& request) {
    const http::JsonBody body(request);
    std::optional<Category> c = categories.find(*request.access, slug_param(request));
    if (!c) throw http::not_found("There is no such category.");
    // The slug stays as it was, since tasks refer to their category by it.
    c->label = label_from(body);
    // An absent description keeps the stored one; blank text clears it.
    if (body.has("description")) {
      const std::string text = http::trimmed(body.optional_string("description", "The description").value_or(""));
      if (text.size() > kCategoryDescriptionMax) throw http::bad_request("A category description is at most 500 characters.");
      c->description = text.empty() ? std::nullopt : std::optional<std::string>(text);
    }
    categories.save(*request.access, *c);
    return http::Response::envelope(category_json(*c));
  });
  router.add("DELETE", "/v1/agent/tasks/categories/:slug", [store, &categories](http::Request& request) {
    const std::string slug = slug_param(request);
    if (!categories.find(*request.access, slug)) throw http::not_found("There is no such category.");
    std::optional<std::string> into = request.query_value("into");
    // "none" and a missing into mean the same: the tasks end up without a category.
    if (into == "none") into.reset();
    if (into && (!is_slug(*into) || *into == slug))
      throw http::bad_request("Into must be another category.");
    categories.remove(*request.access, slug, into);
    return http::Response::no_content();
  });
}

}  // namespace velto::tasks
