-- The lobby boards and widgets are answered from one shared copy in the service, rebuilt when
-- the rows behind it change. These triggers announce such changes on the channel
-- 'vhms_changes' with the payload '<topic>:<organisation id>'; identical notices of one
-- transaction are delivered once, after it commits.

CREATE FUNCTION notify_change() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM pg_notify('vhms_changes', TG_ARGV[0] || ':'
        || CASE WHEN TG_OP = 'DELETE' THEN OLD.organization_id ELSE NEW.organization_id END);
    RETURN NULL;
END $$;

-- The live queue: its entries, the day of their appointment, and the doctor's name and room.
CREATE TRIGGER waiting_queue_notify AFTER INSERT OR UPDATE OR DELETE ON waiting_queue
    FOR EACH ROW EXECUTE FUNCTION notify_change('queue');
CREATE TRIGGER appointments_notify AFTER UPDATE OF appointment_date OR DELETE ON appointments
    FOR EACH ROW EXECUTE FUNCTION notify_change('queue');
CREATE TRIGGER doctors_notify AFTER UPDATE OF full_name, room_number OR DELETE ON doctors
    FOR EACH ROW EXECUTE FUNCTION notify_change('queue');

-- The emergency triage board: emergency visits.
CREATE TRIGGER patient_visits_notify_insert AFTER INSERT ON patient_visits
    FOR EACH ROW WHEN (NEW.visit_type = 'EMERGENCY') EXECUTE FUNCTION notify_change('triage');
CREATE TRIGGER patient_visits_notify_update AFTER UPDATE ON patient_visits
    FOR EACH ROW WHEN (OLD.visit_type = 'EMERGENCY' OR NEW.visit_type = 'EMERGENCY')
    EXECUTE FUNCTION notify_change('triage');
CREATE TRIGGER patient_visits_notify_delete AFTER DELETE ON patient_visits
    FOR EACH ROW WHEN (OLD.visit_type = 'EMERGENCY') EXECUTE FUNCTION notify_change('triage');
