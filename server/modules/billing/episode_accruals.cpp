/*
 * Builds an episode's list of charges that are not yet invoiced or waived. It reads OPD
 * consultations, bed and cabin stays, theatre bookings, lab items and custom charges in that
 * order, and gives each a reference id. covered_references gathers what live invoices of the
 * patient and active waivers already cover, and lines with a covered reference are dropped. Stays
 * are split into day runs, so part of a stay can be billed while its other days stay open.
 * EpisodeLine totals go through InvoiceLine, so they follow the invoice rules.
 */
#include "modules/billing/episode_accruals.hpp"

#include <cmath>
#include <map>

#include "core/dhaka_time.hpp"
#include "modules/billing/episode_days.hpp"

namespace vhms::billing {
namespace {

// A value that fails to parse becomes a default Money instead of failing the whole list.
Money money(const db::Row& r, int c) { return Money::parse(r.str(c)).value_or(Money()); }

// Everything already settled or waived: per reference, the units it covers.
std::map<std::string, std::vector<double>> covered_references(db::Transaction& tx, std::string_view org_id,
                                                              std::string_view episode_id,
                                                              std::string_view patient_id) {
    // Invoice items count across every episode of the patient, but waivers count only for this
    // episode; UNION ALL keeps repeats, so one reference can collect several quantities.
    const auto r = tx.exec(
        "SELECT it.reference_id, it.quantity::float8 FROM invoices i JOIN invoice_items it ON it.invoice_id = i.id "
        "WHERE i.organization_id = $1 AND i.patient_id = $3::uuid AND it.reference_id IS NOT NULL "
        " AND NOT it.invoice_voided "
        "UNION ALL SELECT reference_id, quantity::float8 FROM episode_service_waivers "
        "WHERE organization_id = $1 AND episode_id = $2::uuid AND status = 'ACTIVE'",
        org_id, episode_id, patient_id);
    std::map<std::string, std::vector<double>> covered;
    // Quantities are kept per entry because stay coverage uses them; every other line only tests
    // whether its reference is present.
    for (int i = 0; i < r.size(); ++i) covered[r[i].str(0)].push_back(std::stod(r[i].str(1)));
    return covered;
}

void add_stays(db::Transaction& tx, std::string_view org_id, std::string_view episode_id,
               const std::optional<std::string>& as_of, const std::map<std::string, std::vector<double>>& covered,
               std::vector<EpisodeLine>& lines) {
    // An open stay ends at as_of, or at now when as_of is null, while a vacated stay ends at
    // vacated_at. The label falls back from critical-care unit to cabin to bed, and the ward part
    // drops out when the bed has no ward.
    const auto r = tx.exec(
        "SELECT a.id, a.visit_id, extract(epoch FROM a.assigned_at)::bigint, "
        " extract(epoch FROM coalesce(a.vacated_at, coalesce($3::timestamptz, now())))::bigint, a.daily_charge::text, "
        " CASE WHEN a.cabin_id IS NOT NULL THEN 'CABIN' ELSE 'BED' END, "
        " CASE WHEN cc.id IS NOT NULL THEN 'Critical Care: ' || u.unit_name || ' Bed ' || cc.bed_number "
        "      WHEN a.cabin_id IS NOT NULL THEN 'Cabin ' || c.cabin_number "
        "      ELSE 'Bed ' || b.bed_number || coalesce(' (' || w.name || ')', '') END "
        "FROM bed_assignments a JOIN patient_visits v ON v.id = a.visit_id "
        "LEFT JOIN beds b ON b.id = a.bed_id LEFT JOIN wards w ON w.id = b.ward_id "
        "LEFT JOIN cabins c ON c.id = a.cabin_id "
        "LEFT JOIN critical_care_admissions cc ON cc.bed_assignment_id = a.id "
        "LEFT JOIN critical_care_units u ON u.id = cc.unit_id "
        "WHERE a.organization_id = $1 AND v.episode_id = $2::uuid ORDER BY a.assigned_at, a.id",
        org_id, episode_id, as_of);
    // stays keeps the query's row order, so days[i] below belongs to row i.
    std::vector<UnitStay> stays;
    for (int i = 0; i < r.size(); ++i)
        stays.push_back({r[i].str(0), r[i].str(1), std::chrono::sys_seconds(std::chrono::seconds(r[i].i64(2))),
                         std::chrono::sys_seconds(std::chrono::seconds(r[i].i64(3)))});
    const auto days = charged_days(stays);
    std::map<std::string, std::vector<DayRun>> billed_days;
    // Only references that parse_stay_reference accepts count as stay coverage; each covered
    // quantity becomes a run from its first day, floored to whole days, so 2.5 covers 2.
    for (const auto& [reference, quantities] : covered)
        if (const auto stay = parse_stay_reference(reference))
            for (const double q : quantities)
                billed_days[stay->assignment_id].push_back({stay->first, static_cast<std::int64_t>(std::floor(q))});
    // Stay lines skip the exact-reference filter that add applies, because their coverage is
    // worked out by day runs.
    for (int i = 0; i < r.size(); ++i) {
        const std::string id = r[i].str(0);
        const auto it = billed_days.find(id);
        // Each uncovered run becomes its own line; a run of 3 days gives quantity 300 hundredths,
        // starting at Dhaka midnight of its first day, with a reference built from the assignment
        // and that day.
        for (const DayRun& run : uncovered_runs(days[i], it == billed_days.end() ? std::vector<DayRun>{} : it->second))
            lines.push_back({.reference_id = stay_reference(id, run.first),
                             .category = r[i].str(5),
                             .item_name = r[i].str(6),
                             .unit_price = money(r[i], 4),
                             .quantity_hundredths = run.count * 100,
                             .started_at = format_date(run.first) + "T00:00:00+06:00"});
    }
}

}  // namespace

// Maps the accrual category to its invoice category and keeps the name, price, quantity and
// reference.
InvoiceLine EpisodeLine::invoice_line() const {
    return {.category = invoice_category(category),
            .item_name = item_name,
            .unit_price = unit_price,
            .quantity_hundredths = quantity_hundredths,
            .reference_id = reference_id};
}

// is_custom_charge is true only for lines with a charge id; a quantity of 250 hundredths is sent
// as 2.5.
Json EpisodeLine::to_json() const {
    return {{"reference_id", reference_id},
            {"charge_id", charge_id ? Json(*charge_id) : Json(nullptr)},
            {"is_custom_charge", charge_id.has_value()},
            {"service_category", category},
            {"item_name", item_name},
            {"unit_price", unit_price.to_double()},
            {"quantity", static_cast<double>(quantity_hundredths) / 100.0},
            {"total_price", total().to_double()},
            {"started_at", started_at ? Json(*started_at) : Json(nullptr)}};
}

std::vector<EpisodeLine> episode_unbilled_lines(db::Transaction& tx, std::string_view org_id,
                                                std::string_view episode_id, std::string_view patient_id,
                                                const std::optional<std::string>& as_of) {
    // Coverage is read once and shared by add and add_stays.
    const auto covered = covered_references(tx, org_id, episode_id, patient_id);
    std::vector<EpisodeLine> lines;
    // Drops any line whose exact reference is already on a live invoice or under an active waiver.
    const auto add = [&](EpisodeLine line) {
        if (!covered.contains(line.reference_id)) lines.push_back(std::move(line));
    };

    // Takes only OPD visits with a positive fee snapshot; each bills one unit at that fee, and the
    // doctor's name is left out when no doctor is linked.
    const auto visits = tx.exec(
        "SELECT v.id, v.visit_number, d.full_name, v.opd_fee_snapshot::text FROM patient_visits v "
        "LEFT JOIN doctors d ON d.id = v.doctor_id "
        "WHERE v.organization_id = $1 AND v.episode_id = $2::uuid AND v.visit_type = 'OPD' "
        " AND v.opd_fee_snapshot > 0 ORDER BY v.admitted_at, v.id",
        org_id, episode_id);
    for (int i = 0; i < visits.size(); ++i)
        add({.reference_id = "VISIT:" + visits[i].str(0),
             .category = "CONSULTATION",
             .item_name = "OPD Consultation" + (visits[i].is_null(2) ? "" : ": " + visits[i].str(2)) + " (" +
                          visits[i].str(1) + ")",
             .unit_price = money(visits[i], 3)});

    add_stays(tx, org_id, episode_id, as_of, covered, lines);

    // Theatre is billed only once surgery is under way or completed, and only when the charge is
    // positive.
    const auto theatre = tx.exec(
        "SELECT o.id, o.procedure_name, o.ot_charge::text FROM ot_bookings o JOIN patient_visits v ON v.id = o.visit_id "
        "WHERE o.organization_id = $1 AND v.episode_id = $2::uuid AND o.status IN ('IN_SURGERY', 'COMPLETED') "
        " AND o.ot_charge > 0 ORDER BY o.scheduled_start, o.id",
        org_id, episode_id);
    for (int i = 0; i < theatre.size(); ++i)
        add({.reference_id = "OT:" + theatre[i].str(0),
             .category = "OT",
             .item_name = "Theatre: " + theatre[i].str(1),
             .unit_price = money(theatre[i], 2)});

    // Lists every item of the episode's diagnostic orders, whatever its price.
    const auto tests = tx.exec(
        "SELECT i.id, t.test_name, i.price::text FROM diagnostic_orders o "
        "JOIN diagnostic_order_items i ON i.order_id = o.id JOIN diagnostic_tests t ON t.id = i.test_id "
        "WHERE o.organization_id = $1 AND o.episode_id = $2::uuid ORDER BY o.created_at, i.line_number",
        org_id, episode_id);
    for (int i = 0; i < tests.size(); ++i)
        add({.reference_id = "LAB:" + tests[i].str(0),
             .category = "INVESTIGATION",
             .item_name = tests[i].str(1),
             .unit_price = money(tests[i], 2)});

    // Quantity is scaled to hundredths in SQL, and the charge id kept on the line marks it as
    // custom in to_json.
    const auto charges = tx.exec(
        "SELECT id, service_category, item_name, unit_price::text, (quantity * 100)::bigint FROM episode_service_charges "
        "WHERE organization_id = $1 AND episode_id = $2::uuid ORDER BY created_at, id",
        org_id, episode_id);
    for (int i = 0; i < charges.size(); ++i)
        add({.reference_id = "CHARGE:" + charges[i].str(0),
             .charge_id = charges[i].str(0),
             .category = charges[i].str(1),
             .item_name = charges[i].str(2),
             .unit_price = money(charges[i], 3),
             .quantity_hundredths = charges[i].i64(4)});
    return lines;
}

// An empty list sums to a default Money.
Money lines_total(const std::vector<EpisodeLine>& lines) {
    Money sum;
    for (const auto& l : lines) sum += l.total();
    return sum;
}

}  // namespace vhms::billing
