-- The referral page's header figures over commissions neither CANCELLED nor REVERSED, kept per
-- agent as the commissions change, so the figures are read from a few thousand agents instead of
-- summed over every commission.
ALTER TABLE referral_agents
    ADD COLUMN live_billed_base numeric(14, 2) NOT NULL DEFAULT 0,
    ADD COLUMN live_commission_pending numeric(14, 2) NOT NULL DEFAULT 0,
    ADD COLUMN live_commission_paid numeric(14, 2) NOT NULL DEFAULT 0;

CREATE FUNCTION referral_commission_live_totals() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    was_live boolean := TG_OP = 'UPDATE' AND OLD.settlement_status NOT IN ('CANCELLED', 'REVERSED');
    is_live boolean := NEW.settlement_status NOT IN ('CANCELLED', 'REVERSED');
BEGIN
    UPDATE referral_agents SET
        live_billed_base = live_billed_base
            + CASE WHEN is_live THEN NEW.commission_base_amount ELSE 0 END
            - CASE WHEN was_live THEN OLD.commission_base_amount ELSE 0 END,
        live_commission_pending = live_commission_pending
            + CASE WHEN is_live THEN NEW.amount_pending ELSE 0 END
            - CASE WHEN was_live THEN OLD.amount_pending ELSE 0 END,
        live_commission_paid = live_commission_paid
            + CASE WHEN is_live THEN NEW.amount_paid ELSE 0 END
            - CASE WHEN was_live THEN OLD.amount_paid ELSE 0 END
    WHERE id = NEW.referral_agent_id;
    RETURN NULL;
END $$;

CREATE TRIGGER referral_commissions_live_totals
    AFTER INSERT OR UPDATE OF settlement_status, commission_base_amount, amount_pending, amount_paid
    ON referral_commissions FOR EACH ROW EXECUTE FUNCTION referral_commission_live_totals();

UPDATE referral_agents g SET
    live_billed_base = s.base, live_commission_pending = s.pending, live_commission_paid = s.paid
FROM (SELECT referral_agent_id, sum(commission_base_amount) AS base, sum(amount_pending) AS pending,
             sum(amount_paid) AS paid
      FROM referral_commissions WHERE settlement_status NOT IN ('CANCELLED', 'REVERSED')
      GROUP BY referral_agent_id) s
WHERE g.id = s.referral_agent_id;
