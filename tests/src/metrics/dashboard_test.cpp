// The Grafana dashboard shipped with the service and the metrics the service
// exports: every metric a query of the dashboard names is exported, every
// label it groups by or shows in a legend is one of that metric's (or the
// instance label that Prometheus adds), and every exported metric is shown.
#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "metrics/service_metrics.h"
#include "support/metrics_scrape.h"

namespace {

using Labels = std::set<std::string>;

// Series name -> label names, of a scrape in the text format.
std::map<std::string, Labels> exported_series(const std::string& scrape) {
    std::map<std::string, Labels> series;
    std::istringstream in(scrape);
    const std::regex label(R"(([a-zA-Z_][a-zA-Z0-9_]*)=")");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::string name = line.substr(0, line.find_first_of("{ "));
        Labels& labels = series[name];
        const std::string inside = line.find('{') == std::string::npos ? "" : line.substr(line.find('{'));
        for (std::sregex_iterator it(inside.begin(), inside.end(), label), end; it != end; ++it)
            labels.insert((*it)[1]);
    }
    return series;
}

// Every query of the dashboard with its legend.
void collect_queries(const nlohmann::json& node, std::vector<std::pair<std::string, std::string>>& queries) {
    if (node.is_object()) {
        if (node.contains("expr"))
            queries.emplace_back(node["expr"].get<std::string>(), node.value("legendFormat", ""));
        for (const auto& item : node.items()) collect_queries(item.value(), queries);
    } else if (node.is_array()) {
        for (const auto& item : node) collect_queries(item, queries);
    }
}

// The names matched by `pattern`'s first group in `text`, split at commas.
Labels names_in(const std::string& text, const std::regex& pattern) {
    Labels names;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) {
        std::istringstream list((*it)[1]);
        for (std::string name; std::getline(list, name, ',');) {
            name.erase(0, name.find_first_not_of(' '));
            name.erase(name.find_last_not_of(' ') + 1);
            names.insert(name);
        }
    }
    return names;
}

}  // namespace

TEST(Dashboard, ShowsWhatTheServiceExportsAndNothingElse) {
    // One report of each kind, so that every labelled series exists.
    const ServiceMetrics metrics("127.0.0.1:0", 1, "v");
    metrics.packet_finished(PacketThread::main_loop, PacketEnd{6, PacketOutcome::stored}, 0.1);
    metrics.last_finished(1, 2);
    metrics.reconnected();
    metrics.statement_failed();
    metrics.notification_raised("13");
    metrics.recalculation_started();
    metrics.recalculation_finished();
    metrics.log_write_failed(LogKind::main);
    metrics.packet_retried("57014");
    metrics.packet_given_up();
    const std::string scrape = scrape_metrics(metrics);
    const std::map<std::string, Labels> exported = exported_series(scrape);

    std::ifstream file(GRAFANA_DASHBOARD_FILE);
    ASSERT_TRUE(file) << GRAFANA_DASHBOARD_FILE;
    const nlohmann::json dashboard = nlohmann::json::parse(file);
    std::vector<std::pair<std::string, std::string>> queries;
    collect_queries(dashboard["panels"], queries);
    ASSERT_FALSE(queries.empty());

    const std::regex metric_name(R"(\b(calc_service_[a-z_]+))");
    const std::regex grouping(R"(\bby \(([^)]*)\))");
    const std::regex legend(R"(\{\{([a-z_]+)\}\})");
    Labels shown;
    for (const auto& [expr, legend_format] : queries) {
        SCOPED_TRACE(expr);
        const Labels names = names_in(expr, metric_name);
        ASSERT_FALSE(names.empty());
        Labels labels{"instance"};
        for (const std::string& name : names) {
            const auto found = exported.find(name);
            ASSERT_NE(found, exported.end()) << name << " is not exported:\n" << scrape;
            labels.insert(found->second.begin(), found->second.end());
            shown.insert(name);
        }
        const Labels grouped = names_in(expr, grouping);
        for (const std::string& label : grouped) EXPECT_EQ(labels.count(label), 1u) << "grouped by " << label;
        for (const std::string& label : names_in(legend_format, legend))
            EXPECT_EQ((grouped.empty() ? labels : grouped).count(label), 1u) << "legend shows " << label;
    }

    // Every metric of the service (not those of the web server that serves
    // them) has a panel: a histogram by its buckets, a counter or gauge by its series.
    std::istringstream types(scrape);
    for (std::string line; std::getline(types, line);) {
        std::istringstream words(line);
        std::string hash, keyword, family, type;
        words >> hash >> keyword >> family >> type;
        if (keyword != "TYPE" || family.rfind("calc_service_", 0) != 0) continue;
        const std::string series = type == "histogram" ? family + "_bucket" : family;
        EXPECT_EQ(shown.count(series), 1u) << family << " has no panel";
    }

    // One row per instance, through the instance variable over an exported metric.
    const auto& variables = dashboard["templating"]["list"];
    const auto instance = std::find_if(variables.begin(), variables.end(),
                                       [](const nlohmann::json& v) { return v["name"] == "instance"; });
    ASSERT_NE(instance, variables.end());
    EXPECT_EQ((*instance)["definition"], "label_values(calc_service_info, instance)");
    EXPECT_EQ(dashboard["panels"][0]["type"], "row");
    EXPECT_EQ(dashboard["panels"][0]["repeat"], "instance");
}
