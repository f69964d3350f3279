-- An episode's bill gathers its visits and investigation orders by episode: without these
-- each statement, preview and imported line read the whole visit and order tables.
CREATE INDEX patient_visits_episode_idx ON patient_visits (episode_id) WHERE episode_id IS NOT NULL;
CREATE INDEX diagnostic_orders_episode_idx ON diagnostic_orders (episode_id) WHERE episode_id IS NOT NULL;
