/*
 * Integration tests for hospital service tariffs, driven through the save and list actions over
 * HTTP. Saves go through saveHospitalServiceTariffAction with the fixture's admin token unless
 * another token is given. Lists are read with the desk token. One test calls
 * billing::save_hospital_service_tariff_atomic directly inside a db::Transaction and injects a
 * number source, so code drawing can be steered. The tests cover normalisation, editing, refusals,
 * ordering, separation between organisations, and concurrent saves.
 */
#include <regex>
#include <tuple>
#include <thread>
#include <vector>

#include "core/action_error.hpp"
#include "core/db/transaction.hpp"
#include "integration/catalogue_support.hpp"
#include "modules/billing/tariff_store.hpp"

namespace vhms::test {
namespace {

// The organisation every tariff saved by the admin is expected to belong to. It is also the
// organisation the direct-store transactions run under.
const std::string kHospital = hospital_organization_id();

class ServiceTariffs : public CatalogueFixture {
protected:
    // An empty token means the fixture admin. Callers pass a token only to act as someone else, as
    // the permission check does with desk.
    Json save(const Json& args, const std::string& token = "") const {
        return call("saveHospitalServiceTariffAction", args, token.empty() ? admin : token);
    }
    // A failed save is recorded as a non-fatal failure with the whole response, and the test
    // continues.
    Json saved(const Json& args) const {
        const Json r = save(args);
        EXPECT_EQ(r["success"], true) << r;
        return r["data"]["tariff"];
    }
    Json list(const Json& filter = Json::object()) const {
        return call("getHospitalServiceTariffsAction", filter, desk)["data"]["tariffs"];
    }
    // Counts rows of the whole table. It is compared before and after refusals and races to show
    // they added nothing.
    long tariffs() const { return count("SELECT count(*) FROM hospital_service_tariffs"); }
};

// The input " srv-icu-001 " becomes "SRV-ICU-001" and " critical_care " becomes "CRITICAL_CARE". A
// blank unit falls back to "Per Service", a blank description is stored as null, and a price of -5
// is raised to 0. The save writes exactly one CREATE audit entry under BILLING.
TEST_F(ServiceTariffs, ANewTariffIsStoredTrimmedUpperCasedAndNeverBelowZero) {
    const Json t = saved({{"serviceCode", " srv-icu-001 "},
                          {"serviceName", "  ICU Bed Charge (Daily) "},
                          {"category", " critical_care "},
                          {"price", -5},
                          {"unit", "  "},
                          {"description", "  "}});
    EXPECT_EQ(t["service_code"], "SRV-ICU-001");
    EXPECT_EQ(t["service_name"], "ICU Bed Charge (Daily)");
    EXPECT_EQ(t["category"], "CRITICAL_CARE");
    EXPECT_EQ(t["price"], 0);
    EXPECT_EQ(t["unit"], "Per Service");
    EXPECT_EQ(t["description"], nullptr);
    EXPECT_EQ(t["is_active"], true);
    EXPECT_EQ(t["organization_id"], kHospital);
    const Json audit = audit_of("hospital_service_tariff", t["id"]);
    ASSERT_EQ(audit.size(), 1u);
    EXPECT_EQ(audit[0]["module"], "BILLING");
    EXPECT_EQ(audit[0]["action"], "CREATE");
    EXPECT_EQ(audit[0]["new"]["service_code"], "SRV-ICU-001");

    // More than two decimals round half-up to the paisa.
    EXPECT_EQ(saved({{"serviceName", "Oxygen (Per Hour)"}, {"category", "PROCEDURE"}, {"price", 150.125}})["price"], 150.13);
}

// With no code given, one is built as SRV-, the first three letters of the category, and a
// four-digit number from 1000 to 9999. For example, CRITICAL_CARE gives SRV-CRI-nnnn.
TEST_F(ServiceTariffs, ABlankCodeIsDrawnFromTheCategoryAndDrawnAgainWhenTaken) {
    const Json t = saved({{"serviceName", "HDU Bed (Daily)"}, {"category", "CRITICAL_CARE"}, {"price", 4500}});
    EXPECT_TRUE(std::regex_match(t["service_code"].get<std::string>(), std::regex("SRV-CRI-[1-9][0-9]{3}"))) << t;

    // SRV-CON-1234 is planted directly so that drawing 1234 for CONSULTATION collides with it.
    exec("INSERT INTO hospital_service_tariffs (organization_id, service_code, service_name, category) "
         "VALUES ($1, 'SRV-CON-1234', 'Taken', 'CONSULTATION')",
         db::Params(kHospital));
    billing::TariffInput in;
    in.service_name = "Night Consultation";
    in.category = "CONSULTATION";
    auto owner = svc->database().owner();
    // The draws are 1234, 1234 and 5678. The first two collide, so the store draws again until it
    // gets a free code. The final next == 3 shows exactly three draws were used and the result is
    // SRV-CON-5678.
    std::vector<int> draws = {1234, 1234, 5678};
    std::size_t next = 0;
    {
        db::Transaction tx(owner, kHospital);
        // The lambda replaces the store's random draw, so each code tried is known in advance.
        const auto s = billing::save_hospital_service_tariff_atomic(tx, kHospital, in, [&] { return draws[next++]; });
        EXPECT_EQ(tx.exec("SELECT service_code FROM hospital_service_tariffs WHERE id = $1", s.id)[0].str(0), "SRV-CON-5678");
    }
    EXPECT_EQ(next, 3u);
    db::Transaction tx(owner, kHospital);
    // A source that always returns the taken number makes the store give up with ActionError after
    // some number of draws, rather than never returning.
    EXPECT_THROW(billing::save_hospital_service_tariff_atomic(tx, kHospital, in, [] { return 1234; }), ActionError);
}

// Passing id edits that row in place: the id stays the same, the price and active flag change, and
// the table still holds one row.
TEST_F(ServiceTariffs, AnEditChangesTheOrganisationsOwnRowUnderItsCode) {
    const Json t = saved({{"serviceCode", "SRV-OT-001"}, {"serviceName", "Major OT Charge"}, {"category", "OT_SURGERY"},
                          {"price", 7000}, {"unit", "Per Operation"}, {"description", "Theatre and recovery"}});
    const Json edited = saved({{"id", t["id"]}, {"serviceCode", "SRV-OT-001"}, {"serviceName", "Major OT Charge (Revised)"},
                               {"category", "OT_SURGERY"}, {"price", 7500}, {"unit", "Per Operation"}, {"isActive", false}});
    EXPECT_EQ(edited["id"], t["id"]);
    EXPECT_EQ(edited["price"], 7500);
    EXPECT_EQ(edited["is_active"], false);
    // A description left out of an edit is cleared to null, unlike a blank code, which keeps the
    // stored one.
    EXPECT_EQ(edited["description"], nullptr);
    // A blank code keeps the stored one.
    EXPECT_EQ(saved({{"id", t["id"]}, {"serviceName", "Major OT Charge"}, {"category", "OT_SURGERY"}, {"price", 7500}})["service_code"],
              "SRV-OT-001");
    const Json audit = audit_of("hospital_service_tariff", t["id"]);
    // There are three entries: the create, then one UPDATE per edit. The first UPDATE carries the
    // old price 7000 and the new price 7500.
    ASSERT_EQ(audit.size(), 3u);
    EXPECT_EQ(audit[1]["action"], "UPDATE");
    EXPECT_EQ(audit[1]["old"]["price"], 7000);
    EXPECT_EQ(audit[1]["new"]["price"], 7500);
    EXPECT_EQ(tariffs(), 1);
}

TEST_F(ServiceTariffs, RefusalsChangeNothing) {
    const Json mine = saved({{"serviceCode", "SRV-CON-001"}, {"serviceName", "General OPD"}, {"category", "CONSULTATION"}, {"price", 500}});
    saved({{"serviceCode", "SRV-CON-002"}, {"serviceName", "Specialist OPD"}, {"category", "CONSULTATION"}, {"price", 800}});
    // The other organisation's tariff is used below to try an edit across organisations. That edit
    // is answered as not found, the same as an id that does not exist.
    const std::string other_admin = token_in(kOtherOrg, "hospital_administrator");
    const Json foreign = call("saveHospitalServiceTariffAction",
                              {{"serviceCode", "SRV-X-1"}, {"serviceName", "Theirs"}, {"category", "MISC"}, {"price", 10}},
                              other_admin)["data"]["tariff"];
    // Taken after the foreign tariff is saved, so it already includes that row.
    const long before = tariffs();
    // The duplicate check runs after upper-casing, so "srv-con-002" collides with SRV-CON-002.
    // Moving an existing tariff onto another tariff's code is refused with the same message.
    const std::string taken = "Service code \"SRV-CON-002\" is already used by another tariff. Enter a different code.";
    const struct {
        Json args;
        std::string error;
    } cases[] = {
        {{{"serviceName", "  "}, {"category", "MISC"}, {"price", 10}}, "Service name is required."},
        {{{"serviceName", "Dressing"}, {"category", "MISC"}, {"price", "ten"}}, "Please enter a valid price (>= 0)."},
        {{{"serviceCode", "srv-con-002"}, {"serviceName", "Again"}, {"category", "MISC"}, {"price", 1}}, taken},
        {{{"id", mine["id"]}, {"serviceCode", "SRV-CON-002"}, {"serviceName", "General OPD"}, {"category", "CONSULTATION"}, {"price", 1}},
         taken},
        {{{"id", foreign["id"]}, {"serviceName", "Mine now"}, {"category", "MISC"}, {"price", 1}}, "Hospital service tariff not found."},
    };
    for (const auto& c : cases) EXPECT_EQ(save(c.args)["error"], c.error) << c.args;
    EXPECT_EQ(tariffs(), before);
    // The first tariff still has its own code and price, printed with two decimals as 500.00. The
    // refused edit that reused SRV-CON-002 touched nothing.
    EXPECT_EQ(scalar("SELECT concat_ws('|', service_code, price) FROM hospital_service_tariffs WHERE id = $1", db::Params(mine["id"].get<std::string>())),
              "SRV-CON-001|500.00");
    EXPECT_EQ(scalar("SELECT service_name FROM hospital_service_tariffs WHERE id = $1", db::Params(foreign["id"].get<std::string>())),
              "Theirs");

    // Saving needs billing.manage; reading only a session.
    EXPECT_EQ(save({{"serviceName", "Dressing"}, {"category", "MISC"}, {"price", 10}}, desk)["error"],
              "403 Forbidden: Missing required permission [billing.manage]");
    EXPECT_EQ(tariffs(), before);
}

// The list is sorted by category, then by name. ADMISSION comes first (T3), then IPD_BED with "Bed
// (Ward)" before "Cabin (AC)" (T5, T2), then PROCEDURE with "Catheterization" before "Suction"
// (T4, T1). A category of ALL behaves like no filter.
TEST_F(ServiceTariffs, TheListIsTheOrganisationsOwnByCategoryThenNameWithItsFilters) {
    for (const auto& [code, name, category, active] :
         std::vector<std::tuple<const char*, const char*, const char*, bool>>{
             {"T1", "Suction", "PROCEDURE", true},       {"T2", "Cabin (AC)", "IPD_BED", true},
             {"T3", "Admission Fee", "ADMISSION", false}, {"T4", "Catheterization", "PROCEDURE", false},
             {"T5", "Bed (Ward)", "IPD_BED", true}})
        saved({{"serviceCode", code}, {"serviceName", name}, {"category", category}, {"price", 100}, {"isActive", active}});
    token_in(kOtherOrg, "receptionist");
    // This row belongs to the other organisation, so it must appear in no result, including the
    // unfiltered one.
    exec("INSERT INTO hospital_service_tariffs (organization_id, service_code, service_name, category) "
         "VALUES ($1, 'THEIRS', 'Another hospital', 'ADMISSION')",
         db::Params(kOtherOrg));
    const auto codes = [](const Json& rows) {
        std::vector<std::string> out;
        for (const Json& r : rows) out.push_back(r["service_code"]);
        return out;
    };
    using Codes = std::vector<std::string>;
    const struct {
        Json filter;
        Codes expected;
    } cases[] = {
        {Json::object(), {"T3", "T5", "T2", "T4", "T1"}},
        {{{"category", "ALL"}}, {"T3", "T5", "T2", "T4", "T1"}},
        {{{"category", "PROCEDURE"}}, {"T4", "T1"}},
        {{{"isActive", true}}, {"T5", "T2", "T1"}},
        {{{"category", "PROCEDURE"}, {"isActive", false}}, {"T4"}},
        {{{"category", "OT_SURGERY"}}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(codes(list(c.filter)), c.expected) << c.filter;
}

// Four threads save the same code at once. Exactly one is stored, and each other thread gets the
// duplicate-code error instead of a second row or a different failure.
TEST_F(ServiceTariffs, TwoDesksSavingOneCodeStoreItOnceAndARetryReturnsTheFirst) {
    std::vector<Json> results(4);
    std::vector<std::thread> desks;
    for (std::size_t i = 0; i < results.size(); ++i)
        desks.emplace_back([&, i] {
            results[i] = save({{"serviceCode", "SRV-AMB-001"}, {"serviceName", "Ambulance " + std::to_string(i)},
                               {"category", "MISC"}, {"price", 1200}});
        });
    for (auto& t : desks) t.join();
    int stored = 0;
    for (const auto& r : results) {
        if (r["success"] == true) ++stored;
        else EXPECT_EQ(r["error"], "Service code \"SRV-AMB-001\" is already used by another tariff. Enter a different code.");
    }
    EXPECT_EQ(stored, 1);

    const Json args = {{"serviceName", "Oxygen"}, {"category", "PROCEDURE"}, {"price", 150},
                       {"requestId", "5b0c2f5e-7a61-4d3b-8c1e-3f9a2d4b6c70"}};
    std::vector<Json> copies(3);
    std::vector<std::thread> retries;
    // Each thread captures its own element by reference. The vector is not resized afterwards, so
    // the references stay valid until join.
    for (auto& r : copies) retries.emplace_back([&] { r = save(args); });
    for (auto& t : retries) t.join();
    // The three copies share one requestId, so each returns the same tariff, id included, as the
    // first.
    for (const auto& r : copies) EXPECT_EQ(r["data"]["tariff"], copies[0]["data"]["tariff"]) << r;
    EXPECT_EQ(tariffs(), 2);
    // There are two rows and two audit entries, one for the ambulance and one for the oxygen. The
    // refused saves and the repeated requests write neither a row nor an audit entry.
    EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE entity_type = 'hospital_service_tariff'"), 2);
}

}  // namespace
}  // namespace vhms::test
